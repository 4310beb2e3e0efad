// The tolerance subcommand: its tolerances with units, its refusals, the
// shapes of its CSV and JSON, repeatability with a seed whatever the threads,
// and a run of the real program with its picture.
#include "cli/tolerance_command.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli_runner.h"
#include "headless/headless_platform.h"
#include "support/file_bytes.h"

namespace lobecad::cli {
namespace {

using optimize::BuildDimension;
using testing::example;
using testing::linesOf;

TEST(ToleranceInMetres, ReadsUnitsAndTheDesignsOwn) {
  struct Case {
    const char* text;
    engine::UnitSystem unit;
    BuildDimension dimension;
    double metres;
  };
  const auto cm = engine::UnitSystem::centimetersCentimeters;
  const auto feet = engine::UnitSystem::feetInches;
  const auto metre = engine::UnitSystem::metersCentimeters;
  const Case cases[] = {
      {"2mm", cm, BuildDimension::length, 0.002},
      {"3 mm", cm, BuildDimension::position, 0.003},
      {"0.1in", cm, BuildDimension::diameter, 0.00254},
      {"1FT", cm, BuildDimension::length, 0.3048},
      {"1.5Cm", feet, BuildDimension::length, 0.015},
      {"0.01m", feet, BuildDimension::diameter, 0.01},
      {"0", cm, BuildDimension::length, 0},
      {".5", cm, BuildDimension::length, 0.005},           // the design's centimetres
      {"0.01", feet, BuildDimension::position, 0.003048},  // its feet
      {"0.01", feet, BuildDimension::length, 0.003048},
      {"0.25", feet, BuildDimension::diameter, 0.00635},  // its diameters in inches
      {"0.002", metre, BuildDimension::length, 0.002},
      {"0.2", metre, BuildDimension::diameter, 0.002},  // its diameters in centimetres
      {"1E-1mm", cm, BuildDimension::length, 0.0001},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(toleranceInMetres(c.text, c.unit, c.dimension), c.metres, 1e-9 * std::max(1.0, c.metres)) << c.text;

  struct Refusal {
    const char* text;
    const char* message;
  };
  const Refusal refusals[] = {
      {"", "wants a length"},      {"mm", "wants a length"},    {"2 furlongs", "unknown unit \"furlongs\""},
      {"2mmm", "unknown unit"},    {"-1mm", "0 or more"},       {"1e999mm", "too large"},
      {"2 mm ", "wants a length"}, {"2,5mm", "wants a length"},
  };
  for (const Refusal& r : refusals) {
    try {
      toleranceInMetres(r.text, cm, BuildDimension::length);
      ADD_FAILURE() << r.text << " was taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << r.text << ": " << e.what();
    }
  }
}

struct CommandRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

CommandRun runTolerance(std::vector<std::string> args) {
  args.insert(args.begin(), {"lobecad", "tolerance"});
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in;
  std::ostringstream out, err;
  CommandRun r;
  r.exitCode = runCommandLine(static_cast<int>(argv.size()), argv.data(), Streams{in, out, err});
  r.out = out.str();
  r.err = err.str();
  return r;
}

class ToleranceCommand : public ::testing::Test {
 protected:
  headless::TempDirectory dir;
  std::string file(const std::string& name) const { return (dir.path() / name).string(); }
  const std::string design = example("16EL2M.INP");
  // A quick study of the 16-element example in the screens' model.
  CommandRun quick(std::vector<std::string> more) {
    std::vector<std::string> args{design, "--band", "144:146", "--runs", "40", "--model", "emf"};
    args.insert(args.end(), more.begin(), more.end());
    return runTolerance(args);
  }
};

TEST_F(ToleranceCommand, RefusesBadOptionsWithOneLineAndExitCodeOne) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases{
      {{design}, "--band is required"},
      {{design, "--band", "146:144"}, "low to high"},
      {{design, "--band", "2m"}, "LOW:HIGH"},
      {{design, "--band", "144:146", "--length", "2 furlongs"}, "--length: unknown unit"},
      {{design, "--band", "144:146", "--spacing", "-3mm"}, "--spacing: a tolerance is 0 or more"},
      {{design, "--band", "144:146", "--diameter", "2mm"}, "--diameter: 2mm is not below a fifth of the thinnest"},
      {{design, "--band", "144:146", "--length", "1m"}, "--length: 1m is not below a tenth of the shortest"},
      {{design, "--band", "144:146", "--spacing", "5cm"}, "--spacing: 5cm is not below a tenth of the closest"},
      {{design, "--band", "144:146", "--runs", "0"}, "--runs"},
      {{design, "--band", "144:146", "--distribution", "cauchy"}, "--distribution"},
      {{design, "--band", "144:146", "--seed", "-4"}, "--seed"},
      {{design, "--band", "144:146", "--points", "30"}, "--points"},
      {{design, "--band", "144:146", "--top", "0"}, "--top"},
      {{design, "--band", "144:146", "--model", "nec"}, "--model"},
      {{design, "--band", "144:146", "--basis", "4"}, "--basis"},
      {{design, "--band", "144:146", "--basis", "99"}, "--basis"},
      {{design, "--band", "144:146", "--model", "emf", "--basis", "3"}, "--basis"},
      {{design, "--band", "144:146", "--picture", file("h.txt")}, "a picture is written as .svg, .png or .pdf"},
      {{design, "--band", "144:146", "--picture", "-"}, "--picture: the picture needs a file"},
      {{design, "--band", "144:146", "--format", "csv", "-o", file("t.json")}, "--format: csv does not match"},
  };
  for (const Case& c : cases) {
    const CommandRun r = runTolerance(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.message << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(linesOf(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(ToleranceCommand, JsonHoldsPercentilesSensitivitiesAndEveryBuild) {
  const CommandRun r = quick({"--format", "json", "--length", "0.1in", "--diameter", "0"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["command"], "tolerance");
  EXPECT_EQ(j["model"], "emf");
  EXPECT_FALSE(j.contains("basis_per_element"));
  EXPECT_EQ(j["distribution"], "uniform");
  EXPECT_DOUBLE_EQ(j["tolerances_mm"]["length"].get<double>(), 2.54);
  EXPECT_DOUBLE_EQ(j["tolerances_mm"]["position"].get<double>(), 3);
  EXPECT_EQ(j["tolerances_mm"]["diameter"], 0);
  EXPECT_EQ(j["completed_runs"], 40);
  EXPECT_EQ(j["stopped"], false);
  ASSERT_EQ(j["percentiles"].size(), 3u);
  for (const char* goal : {"min_gain_dbi", "min_front_to_back_db", "max_vswr"}) {
    EXPECT_EQ(j["percentiles"][0]["percent"], 5);
    EXPECT_EQ(j["percentiles"][2]["percent"], 95);
    EXPECT_LE(j["percentiles"][0][goal].get<double>(), j["percentiles"][1][goal].get<double>()) << goal;
    EXPECT_LE(j["percentiles"][1][goal].get<double>(), j["percentiles"][2][goal].get<double>()) << goal;
    EXPECT_TRUE(j["design_figures"][goal].is_number());
  }
  // Length, position and diameter of 16 elements, but the reflector's position.
  ASSERT_EQ(j["sensitivities"].size(), 47u);
  for (const auto& s : j["sensitivities"]) {
    EXPECT_TRUE(s["change_per_mm"]["min_gain_dbi"].is_number());
    if (s["dimension"] == "diameter") {
      EXPECT_EQ(s["share_of_spread"]["max_vswr"], 0);
    }
  }
  ASSERT_EQ(j["builds"].size(), 40u);
  EXPECT_EQ(j["builds"][39]["run"], 39);
}

TEST_F(ToleranceCommand, TheOutputFilesExtensionChoosesTheForm) {
  const CommandRun r = quick({"-o", file("t.json")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(testsupport::fileBytes(file("t.json")))["command"], "tolerance");
}

TEST_F(ToleranceCommand, CsvHasOneHeaderAndARowPerFigure) {
  const CommandRun r = quick({"--format", "csv"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = linesOf(r.out);
  ASSERT_EQ(lines.size(), 1u + 5 + 2 * 47);
  EXPECT_EQ(lines[0], "quantity,element,dimension,min_gain_dbi,min_front_to_back_db,max_vswr");
  EXPECT_EQ(lines[1].rfind("design,,,", 0), 0u);
  EXPECT_EQ(lines[2].rfind("percentile_5,,,", 0), 0u);
  EXPECT_EQ(lines[4].rfind("percentile_95,,,", 0), 0u);
  EXPECT_EQ(lines[5].rfind("mean,,,", 0), 0u);
  EXPECT_EQ(lines[6].rfind("change_per_mm,", 0), 0u);
  EXPECT_EQ(lines[53].rfind("share_of_spread,", 0), 0u);
}

TEST_F(ToleranceCommand, TheSameSeedGivesTheSameOutputOnAnyThreads) {
  for (const char* distribution : {"uniform", "normal"}) {
    const CommandRun one = quick({"--format", "json", "--seed", "9", "--threads", "1", "--distribution", distribution});
    const CommandRun many =
        quick({"--format", "json", "--seed", "9", "--threads", "5", "--distribution", distribution});
    const CommandRun other =
        quick({"--format", "json", "--seed", "10", "--threads", "5", "--distribution", distribution});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.out, many.out) << distribution;
    EXPECT_NE(one.out, other.out) << distribution;
  }
}

TEST_F(ToleranceCommand, TheProgramPrintsPercentilesAndDrawsTheHistograms) {
  const testing::ProgramRun r = testing::runLobecad(
      {"tolerance", design, "--band", "144:146", "--runs", "100", "--picture", "h.svg", "-o", "t.txt"}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const std::vector<std::string> lines = linesOf(testsupport::fileBytes(dir.path() / "t.txt"));
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[2].rfind("Model: method of moments (mom)", 0), 0u) << lines[2];
  EXPECT_EQ(lines[3].rfind("100 builds, uniform errors up to 2 mm in length, 3 mm in position, 0.1 mm", 0), 0u);
  EXPECT_NE(lines[5].find("DESIGN       5 %      50 %      95 %"), std::string::npos) << lines[5];
  EXPECT_EQ(lines[6].rfind("Lowest gain (dBi)", 0), 0u);
  EXPECT_EQ(lines[8].rfind("Highest VSWR", 0), 0u);
  EXPECT_EQ(lines[10].rfind("MOST SENSITIVE", 0), 0u);
  EXPECT_NE(lines[13].find("% of "), std::string::npos) << lines[13];
  const std::string svg = testsupport::fileBytes(dir.path() / "h.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);

  // Neither file is written over without --force.
  const testing::ProgramRun again =
      testing::runLobecad({"tolerance", design, "--band", "144:146", "--runs", "10", "--picture", "h.svg"}, dir.path());
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("h.svg"), std::string::npos) << again.err;
}

// Whether the process has its own handler for SIGINT yet, from /proc.
bool catchesInterrupt(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
  return false;
}

TEST_F(ToleranceCommand, CtrlCPrintsTheBuildsDoneWithExitCodeSix) {
  const auto out = dir.path() / "out";
  const auto err = dir.path() / "err";
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (!freopen(out.c_str(), "wb", stdout) || !freopen(err.c_str(), "wb", stderr)) _exit(121);
    execl(LOBECAD_BINARY, LOBECAD_BINARY, "tolerance", design.c_str(), "--band", "144:146", "--runs", "1000000",
          static_cast<char*>(nullptr));
    _exit(122);
  }
  int status = 0;
  bool ended = false;
  while (!catchesInterrupt(child)) {
    if (waitpid(child, &status, WNOHANG) == child) {
      ended = true;
      break;
    }
    usleep(500);
  }
  if (!ended) {
    usleep(200000);
    kill(child, SIGINT);
    waitpid(child, &status, 0);
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 6);
  const std::string text = testsupport::fileBytes(out);
  const std::string message = testsupport::fileBytes(err);
  if (text.empty()) {
    EXPECT_EQ(message, "lobecad: tolerance: stopped by the user before the first build was analysed\n");
    return;
  }
  const std::vector<std::string> lines = linesOf(text);
  ASSERT_GE(lines.size(), 4u);
  const int done = std::stoi(lines[3]);
  EXPECT_GT(done, 0);
  EXPECT_LT(done, 1000000);
  EXPECT_EQ(lines.back(), "Stopped by the user after " + std::to_string(done) + " of 1000000 builds.");
  EXPECT_EQ(message, "lobecad: tolerance: stopped by the user; the figures are of the " + std::to_string(done) +
                         " builds analysed\n");
}

}  // namespace
}  // namespace lobecad::cli
