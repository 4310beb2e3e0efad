// The method of moments: one analysis at 3, 10 and 20 elements with the
// default basis count, 20 elements by basis count, a 20-point
// analyseModelSweep at 3, 10 and 20 elements on one thread and on all, and the
// optimizer's analyses through the re-analysis context on the 16-element
// example (one element changed a step, three frequencies; and every element
// changed). Beside them nec2c on the same antennas at one frequency and at the
// same 20, and at the end a table of each figure against nec2c's, from the
// same run. With --benchmark_repetitions the table takes the medians;
// --benchmark_enable_random_interleaving=true interleaves the repetitions.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/analysis_model.h"
#include "engine/light_speed.h"
#include "formats/design_file.h"
#include "nec_beside.h"
#include "two_metre_yagi.h"

namespace {

using namespace lobecad;
using namespace lobecad::engine;

constexpr double designFrequency = bench::twoMetreFrequency;

void momAnalysis(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ElementGeometry g = bench::twoMetreYagi(n);
  for (auto _ : state) benchmark::DoNotOptimize(analyseModel({}, g, n, designFrequency));
}
BENCHMARK(momAnalysis)->Arg(3)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

void momAnalysisByBasis(benchmark::State& state) {
  const ElementGeometry g = bench::twoMetreYagi(maxElements);
  const ModelOptions options{AnalysisModel::mom, static_cast<int>(state.range(0))};
  for (auto _ : state) benchmark::DoNotOptimize(analyseModel(options, g, maxElements, designFrequency));
}
BENCHMARK(momAnalysisByBasis)->Arg(1)->Arg(3)->Arg(5)->Arg(7)->Unit(benchmark::kMicrosecond);

constexpr double sweepStart = 144.0;
constexpr double sweepStep = 0.1;
constexpr int sweepPoints = 20;

std::vector<double> twentyPoints() {
  std::vector<double> frequencies;
  for (int point = 0; point < sweepPoints; ++point) frequencies.push_back(sweepStart + sweepStep * point);
  return frequencies;
}

void momSweep(benchmark::State& state, SweepThreads threads) {
  const int n = static_cast<int>(state.range(0));
  const ElementGeometry g = bench::twoMetreYagi(n);
  const std::vector<double> frequencies = twentyPoints();
  const ModelOptions options{AnalysisModel::mom, 0};
  for (auto _ : state) benchmark::DoNotOptimize(analyseModelSweep(options, g, n, frequencies, threads));
}

void momSweepSequential(benchmark::State& state) { momSweep(state, SweepThreads::sequential); }
BENCHMARK(momSweepSequential)->Arg(3)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

void momSweepThreaded(benchmark::State& state) { momSweep(state, SweepThreads::all); }
BENCHMARK(momSweepThreaded)->Arg(3)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond)->UseRealTime();

void nec2cAnalysis(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bench::runNec2c(state, bench::twoMetreYagi(n), n, nec::DeckFrequencies{designFrequency, 0, 1});
}
BENCHMARK(nec2cAnalysis)->Arg(3)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void nec2cSweep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bench::runNec2c(state, bench::twoMetreYagi(n), n, nec::DeckFrequencies{sweepStart, sweepStep, sweepPoints});
}
BENCHMARK(nec2cSweep)->Arg(3)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

ElementGeometry sixteenElements() {
  std::ifstream in(std::string(LOBECAD_SOURCE_DIR) + "/examples/16EL2M.INP", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  DesignTable d;
  formats::readDesignFile(bytes, d);
  d.applyUnitCode();
  ElementGeometry g;
  d.toGeometry(g);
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

int main(int argc, char** argv) {
  return lobecad::bench::runWithRatios(
      argc, argv,
      {
          {"mom: one analysis, 3 elements", "momAnalysis/3", "nec2cAnalysis/3"},
          {"mom: one analysis, 10 elements", "momAnalysis/10", "nec2cAnalysis/10"},
          {"mom: one analysis, 20 elements", "momAnalysis/20", "nec2cAnalysis/20"},
          {"mom: 20 points, 3 elements, one thread", "momSweepSequential/3", "nec2cSweep/3"},
          {"mom: 20 points, 10 elements, one thread", "momSweepSequential/10", "nec2cSweep/10"},
          {"mom: 20 points, 20 elements, one thread", "momSweepSequential/20", "nec2cSweep/20"},
          {"mom: 20 points, 3 elements, all threads", "momSweepThreaded/3", "nec2cSweep/3"},
          {"mom: 20 points, 10 elements, all threads", "momSweepThreaded/10", "nec2cSweep/10"},
          {"mom: 20 points, 20 elements, all threads", "momSweepThreaded/20", "nec2cSweep/20"},
      });
}
