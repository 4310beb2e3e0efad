// What the ground costs the method of moments: one analysis (feed impedance,
// and over ground the take-off angle's gain and F/B) at 3 and 20 elements in
// free space and 2 wavelengths above average ground, its image blocks and the
// elevation search included; the target is at most twice free space's time.
// Beside them nec2c on the same antennas over the same ground (GN 0), and at
// the end the ratios: ground against free space, and against nec2c.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/analysis_model.h"
#include "engine/light_speed.h"
#include "nec_beside.h"
#include "two_metre_yagi.h"

namespace {

using namespace lobecad;
using namespace lobecad::engine;

constexpr double designFrequency = bench::twoMetreFrequency;
constexpr double heightWavelengths = 2;

ModelOptions averageGround() {
  ModelOptions o;
  o.ground.kind = GroundKind::real;
  o.ground.heightM = heightWavelengths * lightSpeed / designFrequency;
  o.ground.conductivity = 0.005;
  o.ground.permittivity = 13;
  return o;
}

void freeSpaceAnalysis(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ElementGeometry g = bench::twoMetreYagi(n);
  for (auto _ : state) benchmark::DoNotOptimize(analyseModel({}, g, n, designFrequency));
}
BENCHMARK(freeSpaceAnalysis)->Arg(3)->Arg(20)->Unit(benchmark::kMicrosecond);

void groundAnalysis(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const ElementGeometry g = bench::twoMetreYagi(n);
  const ModelOptions options = averageGround();
  for (auto _ : state) benchmark::DoNotOptimize(analyseModel(options, g, n, designFrequency));
}
BENCHMARK(groundAnalysis)->Arg(3)->Arg(20)->Unit(benchmark::kMicrosecond);

void nec2cGroundAnalysis(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  nec::DeckGround ground;
  ground.perfect = false;
  ground.heightM = averageGround().ground.heightM;
  ground.permittivity = 13;
  ground.conductivity = 0.005;
  bench::runNec2c(state, bench::twoMetreYagi(n), n, nec::DeckFrequencies{designFrequency, 0, 1}, ground);
}
BENCHMARK(nec2cGroundAnalysis)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RatioReporter reporter({
      {"mom over ground: one analysis, 3 elements", "groundAnalysis/3", "nec2cGroundAnalysis/3"},
      {"mom over ground: one analysis, 20 elements", "groundAnalysis/20", "nec2cGroundAnalysis/20"},
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printTable();
  std::printf("\n%-50s %12s %12s %10s\n", "ground against free space (target: at most 2)", "ground", "free", "times");
  for (const char* n : {"3", "20"}) {
    const auto ground = reporter.secondsOf(std::string("groundAnalysis/") + n);
    const auto free = reporter.secondsOf(std::string("freeSpaceAnalysis/") + n);
    if (!ground || !free) continue;
    std::printf("%-50s %9.1f us %9.1f us %10.2f\n", (std::string("one analysis, ") + n + " elements").c_str(),
                *ground * 1e6, *free * 1e6, *ground / *free);
  }
  benchmark::Shutdown();
  return 0;
}
