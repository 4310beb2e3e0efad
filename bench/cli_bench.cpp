// The command line as a whole process: "lobecad sweep" of the 20-element
// example for 1,000 points, start-up included, beside nec2c analysing the same
// antenna at the same frequencies when it is installed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/design.h"
#include "formats/design_file.h"

namespace {

const std::string design = std::string(LOBECAD_SOURCE_DIR) + "/examples/20EL2M.INP";
constexpr int points = 1000;
constexpr double start = 144;
constexpr double step = 0.001;

// Runs a program with its output thrown away; false when it did not exit with 0.
bool runQuietly(const std::vector<std::string>& args) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void LobecadSweep(benchmark::State& state) {
  const std::vector<std::string> args{LOBECAD_BINARY, "sweep", design, "--start", "144", "--step", "0.001",
                                      "--points", std::to_string(points), "--format", "csv"};
  for (auto _ : state) {
    if (!runQuietly(args)) state.SkipWithError("lobecad sweep failed");
  }
  state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(LobecadSweep)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same elements as thin wires in free space, fed at the driven element's
// centre, with the forward and backward field at every frequency.
std::string necDeck() {
  std::ifstream in(design, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  lobecad::engine::AntennaDesign d;
  lobecad::formats::readDesignFile(bytes.str(), d);
  lobecad::formats::applyUnitCode(d);
  lobecad::engine::ElementGeometry g;
  lobecad::engine::convertDesign(d, g);
  std::ostringstream deck;
  deck << "CM " << d.elementCount << " element Yagi, " << points << " frequencies\nCE\n";
  for (int e = 1; e <= d.elementCount; ++e) {
    deck << "GW " << e << " 11 " << g.position[e] << " " << -g.halfLength[e] << " 0 " << g.position[e] << " "
         << g.halfLength[e] << " 0 " << g.radius[e] << "\n";
  }
  deck << "GE 0\nEX 0 2 6 0 1 0\nFR 0 " << points << " 0 0 " << start << " " << step
       << "\nRP 0 1 2 1000 90 0 0 180\nEN\n";
  return deck.str();
}

void Nec2cSweep(benchmark::State& state) {
  if (!runQuietly({"sh", "-c", "command -v nec2c"})) {
    state.SkipWithError("nec2c is not installed");
    return;
  }
  const auto dir = std::filesystem::temp_directory_path() / ("lobecad-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto deck = dir / "yagi.nec";
  std::ofstream(deck) << necDeck();
  for (auto _ : state) {
    if (!runQuietly({"nec2c", "-i", deck.string(), "-o", (dir / "yagi.out").string()}))
      state.SkipWithError("nec2c failed");
  }
  state.SetItemsProcessed(state.iterations() * points);
  std::filesystem::remove_all(dir);
}
BENCHMARK(Nec2cSweep)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
