#pragma once
// The whole-design optimizer: every chosen length and spacing at once, against
// the band goals, with NLopt's derivative-free methods. Local by default (one
// run from the design); global runs several starts spread over the bounds on
// threads, each with its own re-analysis context, and keeps the best.
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/design.h"
#include "optimize/band_goals.h"
#include "optimize/design_variables.h"
#include "optimize/robust_objective.h"

namespace lobecad::optimize {

enum class Method { subplex, bobyqa };

struct Limits {
  double minSpacing = 0;  // between neighbours, design units; 0: none beyond not meeting
  double maxBoom = 0;     // last element's spacing, design units; 0: no limit
};

struct Settings {
  // The induced-EMF model unless asked: its figures are the screens'.
  engine::ModelOptions model{engine::AnalysisModel::emf, 0};
  std::vector<double> frequencies;
  Goals goals;
  Limits limits;
  Method method = Method::subplex;
  bool global = false;
  int starts = 1;   // global: runs in all, the design itself the first
  int threads = 1;  // global: threads sharing the starts
  std::uint64_t seed = 1;
  double maxSeconds = 0;    // 0: no limit
  long maxEvaluations = 0;  // in all, shared equally by the starts; 0: no limit
  // Builds with errors judged with the design; the objective is then their
  // figure. A local run shares each trial's builds out over the threads.
  Robustness robustness;
};

struct Progress {
  long evaluations = 0;
  double seconds = 0;
  double objective = 0;
  BandFigures best;
};

enum class StopReason { converged, timeLimit, evaluationLimit, interrupted };

struct Outcome {
  std::vector<double> values;  // per variable, the best design found
  double objective = 0;        // with builds, their figure
  BandFigures figures;         // of the best design itself, as found
  double startObjective = 0;
  BandFigures startFigures;
  long evaluations = 0;
  double seconds = 0;
  StopReason reason = StopReason::converged;
};

// The design's geometry with the variables set to values.
engine::ElementGeometry geometryWith(const engine::DesignTable& design, const engine::ElementGeometry& base,
                                     const std::vector<Variable>& variables, const std::vector<double>& values);

// How far a trial breaks the limits, in metres summed; 0 when it keeps them.
// Elements keep the order along the boom that the start gave them, at least
// minSpacing apart and never meeting; the boom (first to last element) is at
// most maxBoom.
double limitViolation(const engine::ElementGeometry& start, const engine::ElementGeometry& trial, int elementCount,
                      engine::UnitSystem unit, const Limits& limits);

// The design with the variables set to values, each written as the element
// table shows it (at most four decimals, no exponent), so that its text reads
// back to the number the screens show.
engine::DesignTable designWith(const engine::DesignTable& design, const std::vector<Variable>& variables,
                               const std::vector<double>& values);

// The start design must analyse (a numeric failure there raises
// core::RuntimeError) and keep the limits (std::invalid_argument otherwise).
// `stop` ends the search at the next evaluation with the best design so far;
// `progress` is called now and then (from any of the threads, one at a time).
Outcome optimizeDesign(const engine::DesignTable& design, const std::vector<Variable>& variables,
                       const Settings& settings, const std::atomic<bool>& stop,
                       const std::function<void(const Progress&)>& progress);

}  // namespace lobecad::optimize
