// The whole-design optimizer on the 16-element example, 144 to 146 MHz at five
// points: single-frequency analyses per second, one local run on one core and
// a global run on every core, in the induced-EMF model; and the command line's
// default run in the method of moments, to convergence (aim: well under a
// minute with nec2c's verification); and the same judged by builds with errors.
#include <benchmark/benchmark.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/light_speed.h"
#include "engine/worker_pool.h"
#include "formats/design_file.h"
#include "optimize/design_optimizer.h"

namespace {

using namespace lobecad;

engine::DesignTable sixteenElements() {
  std::ifstream in(std::string(LOBECAD_SOURCE_DIR) + "/examples/16EL2M.INP", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::DesignTable d;
  formats::readDesignFile(bytes, d);
  d.applyUnitCode();
  return d;
}

void run(benchmark::State& state, bool global) {
  const engine::DesignTable d = sixteenElements();
  const auto variables = optimize::selectVariables("all", d, 0.15);
  optimize::Settings s;
  s.frequencies = optimize::bandFrequencies(144, 146, 5);
  s.limits.minSpacing = 2;
  s.global = global;
  s.threads = global ? engine::hardwareThreads() : 1;
  s.starts = 3 * s.threads;
  s.maxEvaluations = global ? 20000L * s.threads : 20000;
  const std::atomic<bool> stop{false};
  double analyses = 0;
  for (auto _ : state) {
    const optimize::Outcome o = optimize::optimizeDesign(d, variables, s, stop, nullptr);
    analyses += static_cast<double>(o.evaluations) * static_cast<double>(s.frequencies.size());
  }
  state.counters["analyses_per_s_per_core"] = benchmark::Counter(analyses / s.threads, benchmark::Counter::kIsRate);
  state.counters["cores"] = s.threads;
}

void optimizerLocal(benchmark::State& state) { run(state, false); }
BENCHMARK(optimizerLocal)->Unit(benchmark::kMillisecond)->UseRealTime();

void optimizerGlobal(benchmark::State& state) { run(state, true); }
BENCHMARK(optimizerGlobal)->Unit(benchmark::kMillisecond)->UseRealTime();

// As `lobecad optimize examples/16EL2M.INP --band 144:146` runs it, without its time limit.
void optimizerMomToConvergence(benchmark::State& state) {
  const engine::DesignTable d = sixteenElements();
  const auto variables = optimize::selectVariables("all", d, 0.15);
  optimize::Settings s;
  s.model = {engine::AnalysisModel::mom, 0};
  s.frequencies = optimize::bandFrequencies(144, 146, 5);
  s.goals.swrMax = 1.5 - 0.005;
  s.limits.minSpacing = engine::emfLightSpeed / 145 / 100 / engine::positionInMetres(d.unitSystem, 1);
  const std::atomic<bool> stop{false};
  long evaluations = 0;
  for (auto _ : state) {
    const optimize::Outcome o = optimize::optimizeDesign(d, variables, s, stop, nullptr);
    evaluations += o.evaluations;
  }
  state.counters["evaluations"] =
      benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(optimizerMomToConvergence)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A local run of 400 evaluations in the method of moments, each judged by the
// design alone (builds 0) or with 20 builds of 2 mm, 3 mm and 0.1 mm errors
// (--robust p5), the builds on one thread or on every one.
void optimizerMomRobust(benchmark::State& state) {
  const engine::DesignTable d = sixteenElements();
  const auto variables = optimize::selectVariables("all", d, 0.15);
  optimize::Settings s;
  s.model = {engine::AnalysisModel::mom, 0};
  s.frequencies = optimize::bandFrequencies(144, 146, 5);
  s.limits.minSpacing = 2;
  s.maxEvaluations = 400;
  s.threads = state.range(1) == 0 ? 1 : engine::hardwareThreads();
  s.robustness.builds = static_cast<int>(state.range(0));
  s.robustness.percent = 5;
  s.robustness.tolerances = {0.002, 0.003, 0.0001};
  const std::atomic<bool> stop{false};
  long evaluations = 0;
  for (auto _ : state) evaluations += optimize::optimizeDesign(d, variables, s, stop, nullptr).evaluations;
  state.counters["evaluations_per_s"] =
      benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate);
  state.counters["threads"] = s.threads;
}
BENCHMARK(optimizerMomRobust)->Args({0, 0})->Args({20, 0})->Args({20, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
