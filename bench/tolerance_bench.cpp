// The tolerance study of the 16-element example, 144 to 146 MHz at five
// points: 1,000 random builds and the sensitivities, on every core, in each
// model. Wanted: well under 5 s in the method of moments.
#include <benchmark/benchmark.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/worker_pool.h"
#include "formats/design_file.h"
#include "optimize/build_tolerance.h"

namespace {

using namespace lobecad;

void run(benchmark::State& state, engine::AnalysisModel model) {
  std::ifstream in(std::string(LOBECAD_SOURCE_DIR) + "/examples/16EL2M.INP", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  engine::DesignTable d;
  formats::readDesignFile(bytes, d);
  d.applyUnitCode();
  engine::ElementGeometry g;
  d.toGeometry(g);
  optimize::ToleranceSettings s;
  s.frequencies = optimize::bandFrequencies(144, 146, 5);
  s.tolerances = {0.002, 0.003, 0.0001};
  s.runs = 1000;
  s.threads = engine::hardwareThreads();
  s.model.model = model;
  const std::atomic<bool> stop{false};
  for (auto _ : state) {
    const optimize::ToleranceOutcome o = optimize::analyseTolerance(g, d.elementCount, s, stop, nullptr);
    benchmark::DoNotOptimize(o.completed);
  }
  state.counters["cores"] = s.threads;
}

void toleranceMom(benchmark::State& state) { run(state, engine::AnalysisModel::Mom); }
BENCHMARK(toleranceMom)->Unit(benchmark::kMillisecond)->UseRealTime();

void toleranceEmf(benchmark::State& state) { run(state, engine::AnalysisModel::Emf); }
BENCHMARK(toleranceEmf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
