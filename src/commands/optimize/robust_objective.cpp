#include "optimize/robust_objective.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/worker_pool.h"

namespace lobecad::optimize {

double robustFigure(const std::vector<double>& objectives, double percent) {
  if (std::any_of(objectives.begin(), objectives.end(), [](double v) { return std::isnan(v); }))
    return std::numeric_limits<double>::quiet_NaN();
  return percentile(objectives, percent);
}

RobustObjective::RobustObjective(const engine::ModelOptions& model, const Robustness& robustness, int threads)
    : robustness_(robustness), threads_(std::max(1, threads)) {
  const auto count = static_cast<std::size_t>(std::max(0, robustness.builds)) + 1;
  contexts_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) contexts_.emplace_back(model);
}

RobustFigures RobustObjective::evaluate(const engine::ElementGeometry& geometry, int elementCount,
                                        const std::vector<double>& frequencies, const Goals& goals) {
  RobustFigures result;
  if (contexts_.size() == 1) {
    result.design = bandFigures(contexts_.front(), geometry, elementCount, frequencies, goals.z0);
    result.objective = objective(result.design, goals);
    result.objectives = {result.objective};
    return result;
  }
  const int count = static_cast<int>(contexts_.size());
  std::vector<BandFigures> figures(contexts_.size());
  std::vector<std::exception_ptr> failures(contexts_.size());
  const auto judge = [&](int i) {
    const auto k = static_cast<std::size_t>(i);
    try {
      // Index 0 is the design; build b is index b + 1.
      figures[k] = bandFigures(contexts_[k],
                               i == 0 ? geometry
                                      : builtGeometry(geometry, elementCount, robustness_.tolerances,
                                                      robustness_.distribution, robustness_.seed, i - 1),
                               elementCount, frequencies, goals.z0);
    } catch (...) {
      failures[k] = std::current_exception();
    }
  };
  if (threads_ > 1) {
    engine::runOnWorkers(count, threads_, judge);
  } else {
    for (int i = 0; i < count; ++i) judge(i);
  }
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  result.objectives.reserve(figures.size());
  for (const BandFigures& f : figures) result.objectives.push_back(objective(f, goals));
  result.design = std::move(figures.front());
  result.objective = robustFigure(result.objectives, robustness_.percent);
  return result;
}

}  // namespace lobecad::optimize
