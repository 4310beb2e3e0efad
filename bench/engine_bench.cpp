// One analysis at 3, 10 and 20 elements; a 20-point sweep of a 20-element
// design point by point and through analyseSweep, on one thread and on all;
// the optimizer's cycle (one element changed, three frequencies) analysed in
// full and by the re-analysis context. Beside them nec2c on the same antennas
// (the deck writer's deck with 21 segments an element, the least it gives a
// half-wave element) at one frequency and at the same 20, and at the end a table of each figure against nec2c's, from
// the same run. With --benchmark_repetitions the table takes the medians;
// --benchmark_enable_random_interleaving=true interleaves the repetitions.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/analysis.h"
#include "engine/analysis_context.h"
#include "engine/light_speed.h"
#include "engine/sweep_analysis.h"
#include "nec_beside.h"

namespace {

using namespace lobecad::engine;

constexpr double designFrequency = 14.2;

ElementGeometry yagi(int elementCount) {
  const double wavelength = emfLightSpeed / designFrequency;
  ElementGeometry g;
  for (int e = 1; e <= elementCount; ++e) {
    g.halfLength[e] = (e == 1 ? 0.255 : e == 2 ? 0.2375 : 0.2275 - 0.0005 * e) * wavelength;
    g.radius[e] = 0.0127;
    g.position[e] = e == 1 ? 0 : (0.2 + 0.22 * (e - 2)) * wavelength;
  }
  return g;
}

void analysis(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ElementGeometry g = yagi(n);
  for (auto _ : state) benchmark::DoNotOptimize(analyseDesign(g, n, designFrequency));
}
BENCHMARK(analysis)->Arg(3)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

void sweepOfTwentyPoints(benchmark::State& state) {
  const ElementGeometry g = yagi(maxElements);
  for (auto _ : state) {
    for (int point = 0; point < 20; ++point) {
      benchmark::DoNotOptimize(analyseDesign(g, maxElements, 13.9 + 0.03 * point));
    }
  }
}
BENCHMARK(sweepOfTwentyPoints)->Unit(benchmark::kMicrosecond);

std::vector<double> twentyPoints() {
  std::vector<double> frequencies;
  for (int point = 0; point < 20; ++point) frequencies.push_back(13.9 + 0.03 * point);
  return frequencies;
}

void sweepSequential(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ElementGeometry g = yagi(n);
  const std::vector<double> frequencies = twentyPoints();
  for (auto _ : state) benchmark::DoNotOptimize(analyseSweep(g, n, frequencies, SweepThreads::sequential));
}
BENCHMARK(sweepSequential)->Arg(3)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

void sweepThreaded(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ElementGeometry g = yagi(n);
  const std::vector<double> frequencies = twentyPoints();
  for (auto _ : state) benchmark::DoNotOptimize(analyseSweep(g, n, frequencies, SweepThreads::all));
}
BENCHMARK(sweepThreaded)->Arg(3)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One trial of the optimizer: one element's length changed since the last
// trial, the design analysed at the band's lower edge, centre and upper edge.
// The trials take the elements in turn, so that every element is the changed
// one as often as every other.
template <typename Analyse>
void optimizerCycle(benchmark::State& state, Analyse analyse) {
  ElementGeometry g = yagi(maxElements);
  const ElementGeometry start = g;
  const double frequencies[] = {14.0, 14.175, 14.35};
  int trial = 0;
  for (auto _ : state) {
    const int e = trial % maxElements + 1;
    g.halfLength[e] = start.halfLength[e] * ((trial / maxElements) % 2 == 0 ? 1.001 : 0.999);
    for (double f : frequencies) benchmark::DoNotOptimize(analyse(g, f));
    ++trial;
  }
}

void optimizerCycleFull(benchmark::State& state) {
  optimizerCycle(state, [](const ElementGeometry& g, double f) { return analyseDesign(g, maxElements, f); });
}
BENCHMARK(optimizerCycleFull)->Unit(benchmark::kMicrosecond);

void optimizerCycleIncremental(benchmark::State& state) {
  AnalysisContext context;
  optimizerCycle(state, [&](const ElementGeometry& g, double f) { return context.analyse(g, maxElements, f); });
}
BENCHMARK(optimizerCycleIncremental)->Unit(benchmark::kMicrosecond);

void nec2c(benchmark::State& state, int frequencyCount) {
  const int n = static_cast<int>(state.range(0));
  lobecad::bench::runNec2c(state, yagi(n), n,
                           frequencyCount == 1 ? lobecad::nec::DeckFrequencies{designFrequency, 0, 1}
                                               : lobecad::nec::DeckFrequencies{13.9, 0.03, frequencyCount});
}

void nec2cAnalysis(benchmark::State& state) { nec2c(state, 1); }
BENCHMARK(nec2cAnalysis)->Arg(3)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void nec2cSweep(benchmark::State& state) { nec2c(state, 20); }
BENCHMARK(nec2cSweep)->Arg(3)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  return lobecad::bench::runWithRatios(
      argc, argv,
      {
          {"one analysis, 3 elements", "analysis/3", "nec2cAnalysis/3"},
          {"one analysis, 10 elements", "analysis/10", "nec2cAnalysis/10"},
          {"one analysis, 20 elements", "analysis/20", "nec2cAnalysis/20"},
          {"20 points, 20 elements, point by point", "sweepOfTwentyPoints", "nec2cSweep/20"},
          {"analyseSweep 20 points, 3 elements, one thread", "sweepSequential/3", "nec2cSweep/3"},
          {"analyseSweep 20 points, 10 elements, one thread", "sweepSequential/10", "nec2cSweep/10"},
          {"analyseSweep 20 points, 20 elements, one thread", "sweepSequential/20", "nec2cSweep/20"},
          {"analyseSweep 20 points, 3 elements, all threads", "sweepThreaded/3", "nec2cSweep/3"},
          {"analyseSweep 20 points, 10 elements, all threads", "sweepThreaded/10", "nec2cSweep/10"},
          {"analyseSweep 20 points, 20 elements, all threads", "sweepThreaded/20", "nec2cSweep/20"},
      });
}
