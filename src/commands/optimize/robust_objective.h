#pragma once
// The figure to maximize for a design that keeps its goals as built: the
// objective of the design and of copies of it built with errors (the builds
// of the tolerance analysis, by the same seed and run index), and their worst
// or a low percentile, so that a design on the edge of a cliff in frequency
// scores by the builds that fall off it.
#include <cstdint>
#include <vector>

#include "engine/analysis_model.h"
#include "engine/design.h"
#include "optimize/band_goals.h"
#include "optimize/build_tolerance.h"

namespace lobecad::optimize {

struct Robustness {
  int builds = 0;      // copies with errors besides the design; 0: the design alone
  double percent = 0;  // the percentile taken of the objectives, 0 to 100; 0: the worst
  BuildTolerances tolerances;
  ErrorDistribution distribution = ErrorDistribution::uniform;
  std::uint64_t seed = 1;
};

struct RobustFigures {
  BandFigures design;              // the design itself
  std::vector<double> objectives;  // the design's, then build 0, 1, ...
  double objective = 0;            // their percentile; NaN when one of them is
};

// The figure of a set of objectives: their percent-th percentile, the lowest
// for 0; NaN when one of them is NaN.
double robustFigure(const std::vector<double>& objectives, double percent);

// Every build keeps a model context of its own: a build's errors do not
// depend on the design, so a trial that moves a few dimensions changes the
// same few in every build, and each context recomputes only those. Not shared
// between threads; with `threads` above 1 it shares the design and its builds
// out over that many, the figures the same as on one.
class RobustObjective {
 public:
  RobustObjective(const engine::ModelOptions& model, const Robustness& robustness, int threads = 1);

  // A numeric failure of the design or of any build raises core::RuntimeError
  // (the design's first, then the lowest build's).
  RobustFigures evaluate(const engine::ElementGeometry& geometry, int elementCount,
                         const std::vector<double>& frequencies, const Goals& goals);

 private:
  Robustness robustness_;
  int threads_ = 1;
  std::vector<engine::ModelContext> contexts_;  // the design's, then one a build
};

}  // namespace lobecad::optimize
