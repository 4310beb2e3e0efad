#pragma once
// What the engine benchmarks share to set a figure beside nec2c's on the same
// antenna: nec2c run as `lobecad compare` runs it, and a reporter that keeps
// every benchmark's time (the median when repeated) and prints the ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/analysis.h"
#include "nec/nec_deck.h"
#include "nec/nec_error.h"
#include "nec/nec_run.h"

namespace lobecad::bench {

// nec2c in a process of its own: the deck written (21 segments an element, the
// least the deck writer gives a half-wave element), the program started, its
// output file read back.
inline void runNec2c(benchmark::State& state, const engine::ElementGeometry& geometry, int elementCount,
                     const nec::DeckFrequencies& frequencies,
                     const std::optional<nec::DeckGround>& ground = std::nullopt) {
  nec::DeckRequest request;
  request.segments = 21;
  request.frequencies = frequencies;
  if (ground) {
    request.ground = ground;
    request.patternStepDeg = 0.5;  // as compare asks over ground
  }
  const std::string deck = nec::writeDeck(geometry, elementCount, request).text;
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(nec::runNec2c(deck));
    } catch (const nec::NecError& e) {
      state.SkipWithError(e.what());
      return;
    }
  }
}

struct RatioRow {
  const char* label;
  std::string ours, theirs;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<RatioRow> rows) : rows_(std::move(rows)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!median && run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      if (median || !seconds_.count(name) || !hasMedian_[name]) {
        seconds_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        hasMedian_[name] = median;
      }
    }
  }

  // A benchmark's time in seconds (its median when repeated), if it ran.
  std::optional<double> secondsOf(const std::string& name) const {
    const auto found = seconds_.find(name);
    if (found == seconds_.end()) return std::nullopt;
    return found->second;
  }

  void printTable() const {
    std::printf("\n%-50s %12s %12s %10s\n", "against nec2c on the same antenna", "LOBECAD", "nec2c", "times");
    for (const RatioRow& r : rows_) {
      const auto ours = seconds_.find(r.ours);
      const auto theirs = seconds_.find(r.theirs);
      if (ours == seconds_.end() || theirs == seconds_.end()) continue;
      std::printf("%-50s %9.1f us %9.1f ms %10.0f\n", r.label, ours->second * 1e6, theirs->second * 1e3,
                  theirs->second / ours->second);
    }
  }

 private:
  std::vector<RatioRow> rows_;
  std::map<std::string, double> seconds_;
  std::map<std::string, bool> hasMedian_;
};

// The benchmarks' main: every benchmark run, then the table.
inline int runWithRatios(int argc, char** argv, std::vector<RatioRow> rows) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(rows));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printTable();
  benchmark::Shutdown();
  return 0;
}

}  // namespace lobecad::bench
