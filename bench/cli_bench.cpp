// The command line as a whole process, start-up included: `lobecad --version`
// beside /bin/true, `lobecad sweep` of the 20-element example for 20 and for
// 1,000 points, and nec2c on the same antenna (the deck writer's deck with 21
// segments an element) at the same 20 frequencies, with a table of the ratios
// from the same run at the end. Every run is a fresh process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/design.h"
#include "formats/design_file.h"
#include "nec/nec_deck.h"
#include "nec/nec_error.h"
#include "nec/nec_run.h"

namespace {

// Times external programs by wall clock and prints how they compare. The benchmarks for /bin/true
// and the lobecad binary go through one fork-and-exec helper, while nec2c gets a deck built from
// the same design file and runs through the nec library. RatioReporter collects the seconds as
// results arrive, and main prints the table from them once the runs are over. The table finds
// results by benchmark function name and argument, so renaming a benchmark drops its row.
const std::string design = std::string(LOBECAD_SOURCE_DIR) + "/examples/20EL2M.INP";

// Runs a program with its output thrown away; false when it did not exit with 0.
bool runQuietly(const std::vector<std::string>& args) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char*> argv;
    // execvp takes pointers to writable characters and args is const, so the pointers go into this
    // copy, which must live until the exec.
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit leaves the parent's copied stdio buffers unflushed,
    // and 127 makes runQuietly return false.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal counts as a failure too, since WIFEXITED is then false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void runEach(benchmark::State& state, const std::vector<std::string>& args) {
  for (auto _ : state) {
    if (!runQuietly(args)) state.SkipWithError((args[0] + " failed").c_str());
  }
}

void processTrue(benchmark::State& state) { runEach(state, {"/bin/true"}); }
// The work happens in a child process, so wall time is what has to be measured; this process's own
// CPU time would miss it.
BENCHMARK(processTrue)->Unit(benchmark::kMillisecond)->UseRealTime();

void lobecadVersion(benchmark::State& state) { runEach(state, {LOBECAD_BINARY, "--version"}); }
BENCHMARK(lobecadVersion)->Unit(benchmark::kMillisecond)->UseRealTime();

// The induced-EMF model, whose figures the table beside it has kept.
void lobecadSweep(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  // The two sizes cover different spans: 20 points run from 144 to 145.9, 1,000 points from 144 to
  // 144.999.
  runEach(state, {LOBECAD_BINARY, "sweep", design, "--start", "144", "--step", points == 20 ? "0.1" : "0.001",
                  "--points", std::to_string(points), "--format", "csv", "--model", "emf"});
  state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(lobecadSweep)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same 20 points through nec2c, as `lobecad compare` runs it.
void nec2cSweep(benchmark::State& state) {
  std::ifstream in(design, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  lobecad::engine::DesignTable d;
  lobecad::formats::readDesignFile(bytes.str(), d);
  d.applyUnitCode();
  lobecad::engine::ElementGeometry g;
  d.toGeometry(g);
  lobecad::nec::DeckRequest request;
  request.segments = 21;
  // Start, step and count match the arguments lobecadSweep passes for 20 points; change them
  // together or the ratio compares different work.
  request.frequencies = {144, 0.1, 20};
  // The deck is written once, before the timed loop, so reading the design and converting it are
  // not in nec2c's figure.
  const std::string deck = lobecad::nec::writeDeck(g, d.elementCount, request).text;
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(lobecad::nec::runNec2c(deck));
    } catch (const lobecad::nec::NecError& e) {
      state.SkipWithError(e.what());
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(nec2cSweep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!median && run.run_type != Run::RT_Iteration) continue;
      // Built from function and arguments alone, which leaves out suffixes such as "/real_time" or
      // "/iterations:2" that the full benchmark name carries.
      const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      // A name not seen before reads as false here, so its first plain run is stored; later
      // repetitions overwrite it until a median arrives, which plain runs cannot replace.
      if (median || !hasMedian_[name]) {
        // The adjusted time is per iteration in the benchmark's unit: 2.5 ms divided by 1e3 is
        // stored as 0.0025 s.
        seconds_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        hasMedian_[name] = median;
      }
    }
  }

  void printTable() const {
    // Gives -1 for a benchmark that was filtered out or failed, so the "> 0" tests below drop its
    // row.
    const auto at = [this](const char* name) {
      const auto i = seconds_.find(name);
      return i == seconds_.end() ? -1.0 : i->second;
    };
    std::printf("\n%-44s %10s %12s %10s\n", "whole processes", "LOBECAD", "nec2c", "times");
    if (at("lobecadVersion") > 0 && at("processTrue") > 0)
      std::printf("%-44s %7.2f ms  (/bin/true %.2f ms)\n", "lobecad --version", at("lobecadVersion") * 1e3,
                  at("processTrue") * 1e3);
    if (at("lobecadSweep/20") > 0 && at("nec2cSweep") > 0)
      std::printf("%-44s %7.2f ms %9.0f ms %10.0f\n", "lobecad sweep, 20 points of 20EL2M.INP",
                  at("lobecadSweep/20") * 1e3, at("nec2cSweep") * 1e3, at("nec2cSweep") / at("lobecadSweep/20"));
    // nec2c is not run for 1,000 points; its time is scaled by 1,000 / 20 = 50. At 0.4 s for 20
    // points the row shows 20000 ms, and against a 0.02 s sweep a ratio of 1000.
    if (at("lobecadSweep/1000") > 0 && at("nec2cSweep") > 0)
      std::printf("%-44s %7.2f ms %9.0f ms %10.0f  (nec2c's 20 points times 50)\n", "lobecad sweep, 1,000 points",
                  at("lobecadSweep/1000") * 1e3, at("nec2cSweep") * 50e3,
                  at("nec2cSweep") * 50 / at("lobecadSweep/1000"));
  }

 private:
  std::map<std::string, double> seconds_;
  std::map<std::string, bool> hasMedian_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has already taken out the flags it knows, so whatever is left is an error and
  // nothing is run.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printTable();
  benchmark::Shutdown();
  return 0;
}
