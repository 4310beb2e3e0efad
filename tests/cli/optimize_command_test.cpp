// The optimize subcommand: its refusals, a run that writes a design the
// screens' reader loads back to the table's numbers, and Ctrl-C.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "cli/command_line.h"
#include "core/text_number.h"
#include "formats/design_file.h"
#include "headless/headless_platform.h"
#include "support/file_bytes.h"

namespace lobecad::cli {
namespace {

struct CommandRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

CommandRun runOptimize(std::vector<std::string> args) {
  args.insert(args.begin(), {"lobecad", "optimize"});
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  CommandRun r;
  r.exitCode = runCommandLine(static_cast<int>(argv.size()), argv.data(), Streams{in, out, err});
  r.out = out.str();
  r.err = err.str();
  return r;
}

std::string example(const std::string& name) { return std::string(LOBECAD_SOURCE_DIR) + "/examples/" + name; }


class OptimizeCommand : public ::testing::Test {
 protected:
  headless::TempDirectory dir;
  std::string output() const { return (dir.path() / "NEW.INP").string(); }
};

TEST_F(OptimizeCommand, RefusesBadOptionsWithOneLineAndExitCodeOne) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // part of the one error line
  };
  const std::string design = example("5EL6M.INP");
  const std::vector<Case> cases{
      {{design, "-o", output()}, "--band is required"},
      {{design, "--band", "51:50", "-o", output()}, "low to high"},
      {{design, "--band", "50-51", "-o", output()}, "LOW:HIGH"},
      {{design, "--band", "50:1e400", "-o", output()}, "--band 50:1e400: too large a number"},
      {{design, "--band", "50:51"}, "--output is required"},
      {{design, "--band", "50:51", "-o", "-"}, "-o wants a file"},
      {{design, "--band", "50:51", "--goal", "gain=-1", "-o", output()}, "NAME=WEIGHT"},
      {{design, "--band", "50:51", "--goal", "speed=1", "-o", output()}, "unknown goal \"speed\""},
      {{design, "--band", "50:51", "--vary", "lengths:9", "-o", output()}, "not within 1 to 5"},
      {{design, "--band", "50:51", "--swr-max", "0.5", "-o", output()}, "at least 1"},
      {{design, "--band", "50:51", "--method", "newton", "-o", output()}, "--method: \"newton\" is not one of subplex, bobyqa"},
      {{design, "--band", "50:51", "--max-time", "-1", "-o", output()}, "--max-time: must be 0 or more, not -1"},
      {{design, "--band", "50:51", "--min-spacing", "-5", "-o", output()}, "--min-spacing: must be 0 or more"},
      {{design, "--band", "50:51", "--max-boom", "-5", "-o", output()}, "--max-boom: must be 0 or more"},
      {{design, "--band", "50:51", "--seed", "-1", "-o", output()}, "--seed: a whole number 0 or more"},
      {{design, "--band", "50:51", "--goal", "gain=1e308,fb=1e308", "-o", output()}, "weights this large overflow"},
  };
  for (const Case& c : cases) {
    const CommandRun r = runOptimize(c.args);
    SCOPED_TRACE(r.err);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("lobecad: optimize: ", 0), 0u);
    EXPECT_NE(r.err.find(c.message), std::string::npos);
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);
    EXPECT_FALSE(std::filesystem::exists(output()));
  }
}

TEST_F(OptimizeCommand, WritesADesignThatReadsBackAsTheTableSaysAndNeverOverwrites) {
  const CommandRun r = runOptimize({example("5EL6M.INP"), "--band", "50:50.5", "--points", "3", "--max-evals", "3000",
                             "--format", "json", "-o", output()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["command"], "optimize");
  EXPECT_GT(doc["after"]["band"]["min_gain_dbi"].get<double>(), doc["before"]["band"]["min_gain_dbi"].get<double>());
  EXPECT_LE(doc["after"]["band"]["max_vswr"].get<double>(), 1.5);
  EXPECT_EQ(doc["after"]["edges_and_centre"].size(), 3u);
  EXPECT_EQ(doc["design_kept"], false);

  engine::AntennaDesign loaded;
  formats::readDesignFile(testsupport::fileBytes(output()), loaded);
  ASSERT_TRUE(formats::applyUnitCode(loaded));
  EXPECT_EQ(loaded.elementCount, 5);
  ASSERT_FALSE(doc["changes"].empty());
  for (const auto& change : doc["changes"]) {
    const int column = change["dimension"] == "length" ? 1 : 2;
    const std::string& text = loaded.cell(column, change["element"].get<int>() + 1);
    EXPECT_EQ(text, change["after_text"]);
    EXPECT_EQ(core::textToNumber(text), change["after"].get<double>());
  }

  const std::string before = testsupport::fileBytes(output());
  const CommandRun again = runOptimize({example("5EL6M.INP"), "--band", "50:50.5", "-o", output()});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("--force"), std::string::npos) << again.err;
  EXPECT_EQ(testsupport::fileBytes(output()), before);
}

TEST_F(OptimizeCommand, TheMethodIsTheOneNamedInAnyCase) {
  const auto objective = [&](const std::string& method) {
    std::filesystem::remove(output());
    const CommandRun r = runOptimize({example("3EL20M.INP"), "--band", "14:14.35", "--max-evals", "400", "--method",
                                      method, "--format", "json", "-o", output()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return nlohmann::json::parse(r.out)["after"]["objective"].get<double>();
  };
  const double bobyqa = objective("bobyqa");
  EXPECT_EQ(objective("BOBYQA"), bobyqa);
  EXPECT_NE(objective("subplex"), bobyqa);
}

TEST_F(OptimizeCommand, TheTextTableShowsBeforeAndAfterAndEveryChange) {
  const CommandRun r = runOptimize({example("3EL20M.INP"), "--band", "14:14.35", "--vary", "lengths", "--max-evals", "2000",
                             "-o", output()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\nBand 14 to 14.35 MHz, 5 points, VSWR against 50 ohms\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("BEFORE"), std::string::npos);
  EXPECT_NE(r.out.find("Worst of band"), std::string::npos);
  EXPECT_NE(r.out.find("Length 1"), std::string::npos);
  EXPECT_EQ(r.out.find("Spacing"), std::string::npos);
}

TEST_F(OptimizeCommand, CtrlCStopsWithTheBestDesignWrittenAndExitCodeSix) {
  // The real program, interrupted a second into a run that would take half a minute.
  const std::string command = "timeout -s INT --preserve-status 1 '" + std::string(LOBECAD_BINARY) +
                              "' optimize '" + example("16EL2M.INP") +
                              "' --band 144:146 --global --max-time 30 --format csv -o '" + output() + "' > '" +
                              (dir.path() / "table.csv").string() + "' 2> '" + (dir.path() / "err").string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 6) << testsupport::fileBytes(dir.path() / "err");
  EXPECT_NE(testsupport::fileBytes(dir.path() / "err").find("stopped by the user"), std::string::npos);
  engine::AntennaDesign loaded;
  formats::readDesignFile(testsupport::fileBytes(output()), loaded);
  EXPECT_EQ(loaded.elementCount, 16);
  EXPECT_EQ(testsupport::fileBytes(dir.path() / "table.csv").rfind("quantity,frequency_mhz,element,before,after\n", 0), 0u);
}

}  // namespace
}  // namespace lobecad::cli
