/*
 * Searches the variables' bounds for the design with the highest robust objective, from one start
 * or several in parallel. optimizeDesign scores the design itself first, then its workers take
 * starts from a counter, and each start runs an nlopt local method that calls evaluate for every
 * trial. Trials live on a 0 to 1 scale per variable and become metres just before they are judged.
 * A Run belongs to one start and needs no lock, while Search holds what the starts share: the best
 * design, the counters and the flags that end the search.
 */
#include "optimize/design_optimizer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <nlopt.hpp>
#include <numeric>
#include <random>
#include <stdexcept>
#include <thread>

#include "core/runtime_error.h"

namespace lobecad::optimize {

namespace {

using Clock = std::chrono::steady_clock;

// Worse than any design that analyses: a trial that breaks the limits, the
// more so the further it goes, so that the search finds its way back.
constexpr double brokenLimits = -1e6;
// A trial the engine cannot analyse.
constexpr double unanalysable = -1e9;
// Below this gain of objective a fresh start of the local method is not worth its time.
constexpr double restartGain = 1e-4;

// Elements 1 to N in their order along the boom at the start.
std::vector<int> boomOrder(const engine::ElementGeometry& g, int n) {
  // The numbers start at 1 to match the geometry's indices. Elements at equal positions keep their
  // numerical order.
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return g.position[a] < g.position[b]; });
  return order;
}

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The search shared by every start.
struct Search {
  // Keeps references to the caller's arguments, so it must not outlive the optimizeDesign call
  // that makes it.
  Search(const engine::DesignTable& d, const std::vector<Variable>& v, const Settings& s,
         const std::atomic<bool>& stopFlag, const std::function<void(const Progress&)>& p)
      : design(d), variables(v), settings(s), stop(stopFlag), progress(p) {}
  const engine::DesignTable& design;
  const std::vector<Variable>& variables;
  const Settings& settings;
  const std::atomic<bool>& stop;
  const std::function<void(const Progress&)>& progress;
  engine::ElementGeometry start;
  int elementCount = 0;
  Clock::time_point started = Clock::now();
  std::atomic<long> evaluations{0};
  std::atomic<bool> interrupted{false};
  std::atomic<bool> timeUp{false};
  std::atomic<bool> budgetSpent{false};
  std::atomic<double> bestSeen{-std::numeric_limits<double>::infinity()};  // bestObjective, read without the lock

  std::mutex mutex;  // guards the rest
  std::vector<double> bestValues;
  double bestObjective = -std::numeric_limits<double>::infinity();
  BandFigures bestFigures;
  Clock::time_point lastProgress = Clock::now();
};

// One start: its own contexts, its own share of the evaluations. The threads
// of a global search are its starts'; a local run's are its builds'.
struct Run {
  Run(Search& s, long b)
      : search(s),
        budget(b),
        judge(s.settings.model, s.settings.robustness, s.settings.global ? 1 : s.settings.threads) {}
  Search& search;
  long budget = 0;  // 0: no limit
  long used = 0;
  RobustObjective judge;
  std::vector<double> bestUnit;  // this start's best point so far
  double bestValue = -std::numeric_limits<double>::infinity();
};

std::vector<double> valuesOf(const std::vector<Variable>& variables, const std::vector<double>& unit) {
  std::vector<double> values(variables.size());
  for (std::size_t i = 0; i < variables.size(); ++i) {
    // Scaling gives all variables the same range, so one step size and one tolerance suit them
    // all. Bounds of 10 and 14 turn 0.25 into 11.
    values[i] = variables[i].lower + unit[i] * (variables[i].upper - variables[i].lower);
  }
  return values;
}

// The flag records why the search ended. nlopt passes the exception on through optimize, and
// runStart catches it there.
[[noreturn]] void stopWith(std::atomic<bool>& flag) {
  flag.store(true);
  throw nlopt::forced_stop();
}

// Scores one trial for nlopt, higher being better. Checks run from cheap to dear: stop flags, time
// and budget, then the limits, then the analysis. Trials refused by the limits or failing in the
// engine still count against the budget, and they cannot become a best point.
double evaluate(Run& run, const std::vector<double>& unit) {
  Search& s = run.search;
  if (s.stop.load(std::memory_order_relaxed) || s.interrupted.load(std::memory_order_relaxed)) {
    stopWith(s.interrupted);
  }
  if (s.timeUp.load(std::memory_order_relaxed) ||
      (s.settings.maxSeconds > 0 && secondsSince(s.started) >= s.settings.maxSeconds)) {
    stopWith(s.timeUp);
  }
  // Ends this start alone: the other starts do not test budgetSpent, while interrupted and timeUp
  // end each of them at its next trial.
  if (run.budget > 0 && run.used >= run.budget) stopWith(s.budgetSpent);
  ++run.used;
  s.evaluations.fetch_add(1, std::memory_order_relaxed);

  const std::vector<double> values = valuesOf(s.variables, unit);
  const engine::ElementGeometry trial = geometryWith(s.design, s.start, s.variables, values);
  const double violation = limitViolation(s.start, trial, s.elementCount, s.design.unitSystem, s.settings.limits);
  // The score slopes towards the allowed region: 0.05 m of violation gives -1.05e6 and 0.5 m gives
  // -1.5e6.
  if (violation > 0) return brokenLimits * (1 + violation);
  RobustFigures judged;
  try {
    judged = run.judge.evaluate(trial, s.elementCount, s.settings.frequencies, s.settings.goals);
  } catch (const core::RuntimeError&) {
    return unanalysable;
  }
  const double value = judged.objective;
  const BandFigures& figures = judged.design;
  // NaN would fail every comparison and an infinity could stay the best for good, so neither gets
  // further.
  if (!std::isfinite(value)) return unanalysable;
  if (value > run.bestValue) {
    run.bestValue = value;
    run.bestUnit = unit;
  }

  // A quick test without the lock. bestSeen only rises, so a stale value is too low and at worst
  // costs a needless lock.
  const bool better = value > s.bestSeen.load(std::memory_order_relaxed);
  // Every 64th trial may also take the lock, so that progress is still reported while nothing
  // improves.
  if (better || (s.progress && run.used % 64 == 0)) {
    std::lock_guard lock(s.mutex);
    // Compared again under the lock, since another start may have raised the best in the meantime.
    // Values, figures and objective change together and so belong to one design.
    if (value > s.bestObjective) {
      s.bestObjective = value;
      s.bestSeen.store(value);
      s.bestValues = values;
      s.bestFigures = figures;
    }
    // At most about five reports a second. The callback runs with the lock held, so calls do not
    // overlap, but a slow one holds up other starts that need the lock.
    if (s.progress && secondsSince(s.lastProgress) >= 0.2) {
      s.lastProgress = Clock::now();
      s.progress({s.evaluations.load(), secondsSince(s.started), s.bestObjective, s.bestFigures});
    }
  }
  return value;
}

// Runs the local method from one point, again and again, until it stops gaining or is told to
// stop. Results are left in run and in the shared search, not returned.
void runStart(Run& run, std::vector<double> unit) {
  const Settings& settings = run.search.settings;
  const unsigned dimensions = static_cast<unsigned>(unit.size());
  nlopt::opt opt(settings.method == Method::bobyqa ? nlopt::LN_BOBYQA : nlopt::LN_SBPLX, dimensions);
  opt.set_lower_bounds(std::vector<double>(dimensions, 0.0));
  opt.set_upper_bounds(std::vector<double>(dimensions, 1.0));
  opt.set_max_objective(
      [](unsigned, const double* x, double*, void* data) {
        // nlopt hands back the pointer given below, so run has to stay in place until optimize
        // returns.
        Run& r = *static_cast<Run*>(data);
        return evaluate(r, std::vector<double>(x, x + r.search.variables.size()));
      },
      &run);
  // Steps of 0.6 % of a dimension at first; converged when a step moves the
  // objective less than 0.00001 dB or a dimension less than 0.0003 %.
  opt.set_initial_step(0.02);
  opt.set_ftol_abs(1e-5);
  opt.set_xtol_abs(1e-5);
  // A simplex method that has converged often moves on when started afresh
  // from where it stopped; so again, until a run no longer improves.
  for (;;) {
    const double before = run.bestValue;
    double value = 0;
    try {
      opt.optimize(unit, value);
    } catch (const nlopt::forced_stop&) {
      return;
    } catch (const nlopt::roundoff_limited&) {
      // The best point so far is kept all the same.
    }
    // The first pass starts from minus infinity, so any usable trial earns a second one. After
    // that, each pass must gain more than restartGain, which ends the loop. bestUnit is empty when
    // no trial could be judged.
    if (run.bestUnit.empty() || !(run.bestValue > before + restartGain)) return;
    unit = run.bestUnit;
  }
}

}  // namespace

// Values replace the base's dimensions, they are not added to them, and go from the table's units
// to metres. Whatever no variable names stays as in base.
engine::ElementGeometry geometryWith(const engine::DesignTable& design, const engine::ElementGeometry& base,
                                     const std::vector<Variable>& variables, const std::vector<double>& values) {
  engine::ElementGeometry g = base;
  for (std::size_t i = 0; i < variables.size(); ++i) {
    const Variable& v = variables[i];
    if (v.dimension == engine::DesignColumn::length) {
      g.halfLength[v.element] = engine::halfLengthInMetres(design.unitSystem, values[i]);
    } else {
      g.position[v.element] = engine::positionInMetres(design.unitSystem, values[i]);
    }
  }
  return g;
}

// Sums, in metres, how far the trial goes beyond the limits; 0 means it is allowed. Order comes
// from the start, not the trial, so two elements that swap places show a negative gap instead of
// passing as a valid design.
double limitViolation(const engine::ElementGeometry& start, const engine::ElementGeometry& trial, int elementCount,
                      engine::UnitSystem unit, const Limits& limits) {
  const std::vector<int> order = boomOrder(start, elementCount);
  const double minGap = engine::positionInMetres(unit, limits.minSpacing);
  double violation = 0;
  for (std::size_t i = 1; i < order.size(); ++i) {
    const double gap = trial.position[order[i]] - trial.position[order[i - 1]];
    if (gap < minGap) violation += minGap - gap;
    // Elements that meet cannot be analysed at all.
    if (gap <= 0) violation += 1e-6 - gap;
  }
  if (limits.maxBoom > 0) {
    const double boom = trial.position[order.back()] - trial.position[order.front()];
    const double maxBoom = engine::positionInMetres(unit, limits.maxBoom);
    if (boom > maxBoom) violation += boom - maxBoom;
  }
  return violation;
}

engine::DesignTable designWith(const engine::DesignTable& design, const std::vector<Variable>& variables,
                               const std::vector<double>& values) {
  engine::DesignTable result = design;
  for (std::size_t i = 0; i < variables.size(); ++i) {
    result.setValue(variables[i].element, variables[i].dimension, values[i]);
  }
  return result;
}

Outcome optimizeDesign(const engine::DesignTable& design, const std::vector<Variable>& variables,
                       const Settings& settings, const std::atomic<bool>& stop,
                       const std::function<void(const Progress&)>& progress) {
  Search s(design, variables, settings, stop, progress);
  design.toGeometry(s.start);
  s.elementCount = design.elementCount;
  // Checked before any analysis, because the search begins at the design and would otherwise start
  // in the penalty.
  if (limitViolation(s.start, s.start, s.elementCount, design.unitSystem, settings.limits) > 0) {
    throw std::invalid_argument("the design itself breaks the spacing or boom limits");
  }

  Outcome outcome;
  {
    RobustObjective judge(settings.model, settings.robustness, settings.threads);
    // Outside evaluate, so an engine failure on the design itself reaches the caller instead of
    // scoring as a bad trial. This analysis is not counted in evaluations.
    const RobustFigures judged = judge.evaluate(s.start, s.elementCount, settings.frequencies, settings.goals);
    outcome.startFigures = judged.design;
    outcome.startObjective = judged.objective;
  }
  // The design is the best to beat, so a search without any gain returns the starting values. No
  // lock is needed before the threads exist.
  s.bestObjective = outcome.startObjective;
  s.bestSeen.store(s.bestObjective);
  s.bestFigures = outcome.startFigures;
  s.bestValues.reserve(s.bestValues.size() + variables.size());
  for (const Variable& v : variables) s.bestValues.push_back(v.start);

  std::vector<double> centre;
  centre.reserve(variables.size());
  // The inverse of valuesOf: a start of 11 between 10 and 14 becomes 0.25. The upper bound must
  // differ from the lower, or this divides by zero.
  for (const Variable& v : variables) centre.push_back((v.start - v.lower) / (v.upper - v.lower));

  const int starts = settings.global ? std::max(1, settings.starts) : 1;
  // 1000 evaluations over 8 starts give 125 each. A share is at least 1, since 0 would mean no
  // limit.
  const long budget = settings.maxEvaluations > 0 ? std::max(1L, settings.maxEvaluations / starts) : 0;
  std::atomic<int> nextStart{0};
  const auto worker = [&] {
    for (int i = nextStart.fetch_add(1); i < starts; i = nextStart.fetch_add(1)) {
      // The design itself first; then points spread ever wider around it,
      // the last over the whole of the bounds.
      std::vector<double> unit = centre;
      if (i > 0) {
        // Seeded by the start's index, so its first point is the same whichever thread takes it.
        std::mt19937_64 random(settings.seed + static_cast<std::uint64_t>(i));
        std::uniform_real_distribution<double> offset(-1, 1);
        // With 5 starts, the spreads are 0.25, 0.5, 0.75 and 1 for starts 1 to 4. Points that fall
        // outside the bounds are moved onto them.
        const double spread = starts > 1 ? static_cast<double>(i) / (starts - 1) : 1;
        for (double& u : unit) u = std::clamp(u + offset(random) * spread, 0.0, 1.0);
      }
      Run run(s, budget);
      runStart(run, unit);
      // A spent budget does not break the loop, as the next start has a share of its own.
      if (s.interrupted.load() || s.timeUp.load()) break;
    }
  };
  const int threads = settings.global ? std::clamp(settings.threads, 1, starts) : 1;
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
  // The calling thread works too, which is why the pool holds one thread fewer.
  worker();
  for (std::thread& t : pool) t.join();

  // The threads have been joined, so the shared best can be read without the lock.
  outcome.values = s.bestValues;
  outcome.objective = s.bestObjective;
  outcome.figures = s.bestFigures;
  outcome.evaluations = s.evaluations.load();
  outcome.seconds = secondsSince(s.started);
  // Several flags may be set, and the first in this order wins. One start that ran out of budget
  // is enough for evaluationLimit, even if the others converged.
  outcome.reason = s.interrupted.load()   ? StopReason::interrupted
                   : s.timeUp.load()      ? StopReason::timeLimit
                   : s.budgetSpent.load() ? StopReason::evaluationLimit
                                          : StopReason::converged;
  return outcome;
}

}  // namespace lobecad::optimize
