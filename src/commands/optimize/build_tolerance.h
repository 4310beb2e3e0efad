#pragma once
// What building errors do to a design: a Monte Carlo of builds whose every
// element's length, position and diameter are off by a random error, each
// build judged by the band's goals, and the derivatives of those goals against
// each dimension at the design itself.
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/analysis_model.h"
#include "engine/design.h"
#include "optimize/band_goals.h"

namespace lobecad::optimize {

enum class ErrorDistribution {
  uniform,  // anywhere within plus or minus the tolerance
  normal,   // the tolerance is one standard deviation; draws beyond four are drawn again
};

// In metres, of the element table's quantities: the whole length, the position
// along the boom (from the reflector, which stays the origin) and the whole
// diameter. 0 leaves that quantity as designed.
struct BuildTolerances {
  double length = 0;
  double position = 0;
  double diameter = 0;
};

enum class BuildDimension { length, position, diameter };

struct ToleranceSettings {
  std::vector<double> frequencies;
  double z0 = 50;
  double frontToBackMax = 25;  // F/B beyond this counts for nothing in the sensitivities
  BuildTolerances tolerances;
  ErrorDistribution distribution = ErrorDistribution::uniform;
  int runs = 1000;
  std::uint64_t seed = 1;
  int threads = 1;
  engine::ModelOptions model;
};

// The band's three goals of one build.
struct BuildFigures {
  double minGainDbi = 0;
  double minFrontToBackDb = 0;
  double maxVswr = 0;
};

struct Sensitivity {
  int element = 0;  // 1 reflector, 2 driven element, 3 on directors
  BuildDimension dimension = BuildDimension::length;
  // Each goal's change per metre of the dimension, by central differences over
  // plus and minus `step`; F/B counted up to frontToBackMax.
  double step = 0;
  BuildFigures perMetre;
  // The part of each goal's spread that this dimension's error makes, 0 to 1,
  // to first order: (derivative x tolerance)^2 over the sum of them all.
  BuildFigures share;
  double largestShare = 0;
};

struct ToleranceOutcome {
  BandFigures design;  // the design as it is
  // By run index; done[i] tells whether run i ran (all of them unless stopped).
  std::vector<BuildFigures> runs;
  std::vector<char> done;
  int completed = 0;
  bool stopped = false;
  // Largest share first; dimensions whose tolerance is 0 last, by element.
  std::vector<Sensitivity> sensitivities;
  double seconds = 0;
};

// The geometry of build `run`: each element's dimensions off by errors drawn
// from a stream of its own, seeded by the seed and the run's index alone, so
// that a run's build does not depend on the threads or on the other runs.
engine::ElementGeometry builtGeometry(const engine::ElementGeometry& design, int elementCount,
                                      const BuildTolerances& tolerances, ErrorDistribution distribution,
                                      std::uint64_t seed, int run);

// The sensitivities, then the runs, on settings.threads threads, each with a
// model context of its own. progress, when given, is called now and then with
// the runs done, from any thread but one at a time. A numeric failure raises
// core::RuntimeError, the lowest run's first. The stop flag ends the runs
// early; those done are kept.
ToleranceOutcome analyseTolerance(const engine::ElementGeometry& design, int elementCount,
                                  const ToleranceSettings& settings, const std::atomic<bool>& stop,
                                  const std::function<void(int runsDone)>& progress);

// The p-th percentile (0 to 100) of the values, interpolated linearly between
// the two nearest of the sorted values (the first is the 0th, the last the
// 100th). Nothing given: NaN.
double percentile(std::vector<double> values, double p);

}  // namespace lobecad::optimize
