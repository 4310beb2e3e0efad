// The method of moments: one analysis at 3, 10 and 20 elements with the
// default basis count, 20 elements by basis count, and the optimizer's
// analyses through the re-analysis context on the 16-element example (one
// element changed a step, three frequencies; and every element changed).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/analysis_model.h"
#include "formats/design_file.h"

namespace {

using namespace lobecad;
using namespace lobecad::engine;

constexpr double designFrequency = 144.3;
constexpr double lightSpeed = 299.792458;

ElementGeometry yagi(int elementCount) {
  const double wavelength = lightSpeed / designFrequency;
  ElementGeometry g;
  for (int e = 1; e <= elementCount; ++e) {
    g.halfLength[e] = (e == 1 ? 0.25 : e == 2 ? 0.235 : 0.222 - 0.001 * e) * wavelength;
    g.radius[e] = 0.003;
    g.position[e] = e == 1 ? 0 : (0.2 + 0.3 * (e - 2)) * wavelength;
  }
  return g;
}

void momAnalysis(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ElementGeometry g = yagi(n);
  for (auto _ : state) benchmark::DoNotOptimize(analyseModel({}, g, n, designFrequency));
}
BENCHMARK(momAnalysis)->Arg(3)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

void momAnalysisByBasis(benchmark::State& state) {
  const ElementGeometry g = yagi(maxElements);
  const ModelOptions options{AnalysisModel::Mom, static_cast<int>(state.range(0))};
  for (auto _ : state) benchmark::DoNotOptimize(analyseModel(options, g, maxElements, designFrequency));
}
BENCHMARK(momAnalysisByBasis)->Arg(1)->Arg(3)->Arg(5)->Arg(7)->Unit(benchmark::kMicrosecond);

ElementGeometry sixteenElements() {
  std::ifstream in(std::string(LOBECAD_SOURCE_DIR) + "/examples/16EL2M.INP", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  AntennaDesign d;
  formats::readDesignFile(bytes, d);
  formats::applyUnitCode(d);
  ElementGeometry g;
  convertDesign(d, g);
  return g;
}

// Analyses per second (items) as the optimizer makes them: each step changes
// the length of one element (or of every one) and analyses three frequencies.
void momOptimizerContext(benchmark::State& state) {
  const bool everyElement = state.range(0) != 0;
  ElementGeometry g = sixteenElements();
  const ElementGeometry start = g;
  ModelContext context{ModelOptions{}};
  const double frequencies[] = {144.0, 145.0, 146.0};
  int step = 0;
  for (auto _ : state) {
    ++step;
    const double factor = 1 + 1e-4 * (step % 7 - 3);
    if (everyElement) {
      for (int e = 1; e <= 16; ++e) g.halfLength[e] = start.halfLength[e] * factor;
    } else {
      const int e = 1 + step % 16;
      g.halfLength[e] = start.halfLength[e] * factor;
    }
    for (double f : frequencies) benchmark::DoNotOptimize(context.analyse(g, 16, f));
  }
  state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(momOptimizerContext)->ArgName("everyElement")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
