/*
 * Judges how a design's band figures move when its dimensions are off, by exact small steps and by
 * random builds. analyseTolerance lays both kinds of work out as one numbered list of jobs, which
 * the threads take in order from a shared counter, each writing to its own slot. Once the threads
 * are done, the paired steps become derivatives and shares of the spread, and the remaining slots
 * become the runs. The random builds come from builtGeometry, which can rebuild any run later from
 * the same seed and index.
 */
#include "optimize/build_tolerance.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <numbers>

#include "engine/worker_pool.h"

namespace lobecad::optimize {

namespace {

// A tolerance of 0 still has a derivative worth showing; this is its step.
constexpr double zeroToleranceStep = 0.001;
// In standard deviations, so no normal error exceeds four times its tolerance.
constexpr double normalCut = 4;

std::uint64_t mixBits(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

constexpr std::uint64_t golden = 0x9e3779b97f4a7c15ULL;

// SplitMix64: small, fast, and fully defined here, so that a seed gives the
// same builds with any standard library.
class RunStream {
 public:
  // The outer mix matters: uniform() also advances the state by golden, so without it run 1 would
  // repeat run 0's draws shifted by one.
  RunStream(std::uint64_t seed, int run)
      : state_(mixBits(mixBits(seed + golden) + static_cast<std::uint64_t>(run) * golden)) {}

  // In [0, 1).
  double uniform() {
    state_ += golden;
    // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53 and rounding cannot
    // reach 1.
    return static_cast<double>(mixBits(state_) >> 11) * 0x1.0p-53;
  }

  // The tolerance scales a finished draw and does not affect how many numbers are taken. With the
  // same seed, doubling a tolerance therefore doubles the same errors instead of drawing new ones.
  double error(double tolerance, ErrorDistribution distribution) {
    if (distribution == ErrorDistribution::uniform) return tolerance * (2 * uniform() - 1);
    for (;;) {
      const double u1 = 1 - uniform();  // (0, 1]: its logarithm is finite
      const double u2 = uniform();
      // Box-Muller: two uniform numbers give one standard normal value. A rejected value costs two
      // more draws, so the stream's use varies between runs, though not between repeats of one
      // run.
      const double z = std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
      if (std::abs(z) <= normalCut) return tolerance * z;
    }
  }

 private:
  std::uint64_t state_;
};

BuildFigures goalsOf(const BandFigures& f) { return {f.minGainDbi, f.minFrontToBackDb, f.maxVswr}; }

double toleranceOf(const BuildTolerances& t, BuildDimension d) {
  switch (d) {
    case BuildDimension::length: return t.length;
    case BuildDimension::position: return t.position;
    case BuildDimension::diameter: break;
  }
  return t.diameter;
}

// The geometry with one dimension changed by `change` metres of the table's quantity.
engine::ElementGeometry changed(engine::ElementGeometry g, int element, BuildDimension d, double change) {
  // The arrays are indexed by element number, from 1. Length and diameter are stored as halves, so
  // a change of 0.002 m in length adds 0.001 to halfLength, while a position takes the whole
  // change.
  const auto e = static_cast<std::size_t>(element);
  switch (d) {
    case BuildDimension::length: g.halfLength[e] += change / 2; break;
    case BuildDimension::position: g.position[e] += change; break;
    case BuildDimension::diameter: g.radius[e] += change / 2; break;
  }
  return g;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

engine::ElementGeometry builtGeometry(const engine::ElementGeometry& design, int elementCount,
                                      const BuildTolerances& tolerances, ErrorDistribution distribution,
                                      std::uint64_t seed, int run) {
  engine::ElementGeometry g = design;
  RunStream stream(seed, run);
  for (int element = 1; element <= elementCount && element <= engine::maxElements; ++element) {
    const auto e = static_cast<std::size_t>(element);
    // Three draws for every element, the reflector's position too, so that a
    // tolerance of 0 leaves the other errors as they were.
    const double length = stream.error(tolerances.length, distribution);
    const double position = stream.error(tolerances.position, distribution);
    const double diameter = stream.error(tolerances.diameter, distribution);
    g.halfLength[e] += length / 2;
    // The reflector is the origin of the positions, so its draw is thrown away.
    if (element > 1) g.position[e] += position;
    g.radius[e] += diameter / 2;
  }
  return g;
}

// Takes its own copy to sort. For 1, 2, 3, 4 and p = 50, the place is 0.5 * 3 = 1.5, halfway
// between 2 and 3, which gives 2.5.
double percentile(std::vector<double> values, double p) {
  if (values.empty()) return std::numeric_limits<double>::quiet_NaN();
  std::sort(values.begin(), values.end());
  const double at = std::clamp(p, 0.0, 100.0) / 100 * static_cast<double>(values.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(at));
  const std::size_t above = std::min(below + 1, values.size() - 1);
  const double fraction = at - static_cast<double>(below);
  // An exact hit returns at once; otherwise an infinite neighbour would turn the product with 0
  // into NaN.
  if (fraction == 0) return values[below];
  return values[below] + (values[above] - values[below]) * fraction;
}

ToleranceOutcome analyseTolerance(const engine::ElementGeometry& design, int elementCount,
                                  const ToleranceSettings& settings, const std::atomic<bool>& stop,
                                  const std::function<void(int runsDone)>& progress) {
  const auto started = std::chrono::steady_clock::now();
  const int threads = std::max(1, settings.threads);
  std::vector<engine::ModelContext> contexts;
  contexts.reserve(static_cast<std::size_t>(threads));
  for (int t = 0; t < threads; ++t) contexts.emplace_back(settings.model);
  const auto figuresOf = [&](engine::ModelContext& context, const engine::ElementGeometry& g) {
    return bandFigures(context, g, elementCount, settings.frequencies, settings.z0);
  };

  ToleranceOutcome outcome;
  // Runs on the calling thread before the workers start, so borrowing the first worker's context
  // is no conflict. A failure here goes straight to the caller.
  outcome.design = figuresOf(contexts.front(), design);

  // The derivatives' evaluations come first, two for each dimension, then the runs.
  std::vector<Sensitivity> dimensions;
  for (int element = 1; element <= elementCount; ++element) {
    for (BuildDimension d : {BuildDimension::length, BuildDimension::position, BuildDimension::diameter}) {
      if (d == BuildDimension::position && element == 1) continue;
      const double tolerance = toleranceOf(settings.tolerances, d);
      Sensitivity s;
      s.element = element;
      s.dimension = d;
      s.step = tolerance > 0 ? tolerance : zeroToleranceStep;
      dimensions.push_back(s);
    }
  }
  // Jobs 2k and 2k + 1 are the plus and minus steps of dimension k. Three elements have 8
  // dimensions, hence 16 derivative jobs; job 5 is the minus step of element 2's length and job 16
  // is run 0.
  const int derivativeJobs = 2 * static_cast<int>(dimensions.size());
  const int runs = std::max(0, settings.runs);
  const int jobs = derivativeJobs + runs;
  std::vector<BuildFigures> results(static_cast<std::size_t>(jobs));
  // Chars, not vector<bool>, whose packed bits could not be written by several threads at once.
  // Distinct slots need no lock.
  std::vector<char> done(static_cast<std::size_t>(jobs), 0);
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(jobs));
  std::atomic<int> next{0};
  std::atomic<int> runsDone{0};
  std::mutex progressMutex;

  const auto job = [&](engine::ModelContext& context, int index) {
    engine::ElementGeometry g;
    if (index < derivativeJobs) {
      const Sensitivity& s = dimensions[static_cast<std::size_t>(index / 2)];
      g = changed(design, s.element, s.dimension, index % 2 == 0 ? s.step : -s.step);
    } else {
      g = builtGeometry(design, elementCount, settings.tolerances, settings.distribution, settings.seed,
                        index - derivativeJobs);
    }
    results[static_cast<std::size_t>(index)] = goalsOf(figuresOf(context, g));
  };
  const auto worker = [&](int t) {
    engine::ModelContext& context = contexts[static_cast<std::size_t>(t)];
    for (;;) {
      // The flag is read before an index is taken, so a job once taken is finished, and a stop
      // leaves out just the tail of the list. Runs can therefore be done only if the derivative
      // jobs were all taken.
      if (stop.load()) return;
      const int index = next.fetch_add(1);
      if (index >= jobs) return;
      try {
        job(context, index);
        done[static_cast<std::size_t>(index)] = 1;
      } catch (...) {
        // A failure is kept for later and the thread goes on, since an exception must not leave
        // the loop with other jobs waiting.
        failures[static_cast<std::size_t>(index)] = std::current_exception();
      }
      if (index >= derivativeJobs) {
        const int count = runsDone.fetch_add(1) + 1;
        // A thread that finds another one reporting skips its own report rather than wait, so the
        // counts given may have gaps.
        std::unique_lock lock(progressMutex, std::try_to_lock);
        if (progress && lock.owns_lock()) progress(count);
      }
    }
  };
  // Each task is one thread's loop over the shared jobs, with that thread's context.
  engine::runOnWorkers(threads, threads, worker);
  // Slots are searched in index order, so which error is raised does not hang on which thread
  // failed first. A derivative's failure comes before a run's.
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);

  const bool derivativesDone = std::all_of(done.begin(), done.begin() + derivativeJobs, [](char d) { return d != 0; });
  if (derivativesDone) {
    // F/B of 27 and 26 dB with a cap of 25 both count as 25, which makes the derivative 0.
    const auto capped = [&](BuildFigures f) {
      f.minFrontToBackDb = std::min(f.minFrontToBackDb, settings.frontToBackMax);
      return f;
    };
    BuildFigures sums;
    for (std::size_t k = 0; k < dimensions.size(); ++k) {
      Sensitivity& s = dimensions[k];
      const BuildFigures up = capped(results[2 * k]);
      const BuildFigures down = capped(results[2 * k + 1]);
      s.perMetre = {(up.minGainDbi - down.minGainDbi) / (2 * s.step),
                    (up.minFrontToBackDb - down.minFrontToBackDb) / (2 * s.step),
                    (up.maxVswr - down.maxVswr) / (2 * s.step)};
      const double tolerance = toleranceOf(settings.tolerances, s.dimension);
      // Still squared effects here, made into parts of their sum below. Effects of 0.3 and 0.4 dB
      // give 0.09 and 0.16, so shares of 0.36 and 0.64. Independent errors add by their squares,
      // and a factor common to the distribution cancels out.
      s.share = {std::pow(s.perMetre.minGainDbi * tolerance, 2), std::pow(s.perMetre.minFrontToBackDb * tolerance, 2),
                 std::pow(s.perMetre.maxVswr * tolerance, 2)};
      sums.minGainDbi += s.share.minGainDbi;
      sums.minFrontToBackDb += s.share.minFrontToBackDb;
      sums.maxVswr += s.share.maxVswr;
    }
    // The sum is 0 when no toleranced dimension moves the goal; the share is then 0 instead of 0 /
    // 0.
    const auto part = [](double value, double sum) { return sum > 0 ? value / sum : 0.0; };
    for (Sensitivity& s : dimensions) {
      s.share = {part(s.share.minGainDbi, sums.minGainDbi), part(s.share.minFrontToBackDb, sums.minFrontToBackDb),
                 part(s.share.maxVswr, sums.maxVswr)};
      s.largestShare = std::max({s.share.minGainDbi, s.share.minFrontToBackDb, s.share.maxVswr});
    }
    std::stable_sort(dimensions.begin(), dimensions.end(),
                     [](const Sensitivity& a, const Sensitivity& b) { return a.largestShare > b.largestShare; });
    outcome.sensitivities = std::move(dimensions);
  }

  outcome.runs.assign(results.begin() + derivativeJobs, results.end());
  outcome.done.assign(done.begin() + derivativeJobs, done.end());
  outcome.completed = static_cast<int>(std::count(outcome.done.begin(), outcome.done.end(), 1));
  // Judged by the work done, not by the flag: a stop that comes after the last job was taken
  // leaves a complete outcome.
  outcome.stopped = outcome.completed < runs || !derivativesDone;
  outcome.seconds = secondsSince(started);
  return outcome;
}

}  // namespace lobecad::optimize
