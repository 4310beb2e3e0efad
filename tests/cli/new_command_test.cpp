// "lobecad new": a design by the DL6WU rule that the studies take as it is,
// and whose gain grows with its boom as the rule promises.
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "cli/long_yagi.h"
#include "cli_runner.h"
#include "formats/design_file.h"

namespace lobecad::cli::testing {
namespace {

using Json = nlohmann::json;

class NewCommand : public ::testing::Test {
 protected:
  headless::TempDirectory dir;

  double gainOf(const std::string& file, const std::string& frequency) {
    const ProgramRun run = runLobecad({"analyse", file, "-f", frequency, "--format", "json"}, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return Json::parse(run.out).at("gain_dbi").get<double>();
  }
};

TEST_F(NewCommand, DesignsAnalyseAndGainGrowsWithTheElements) {
  double previous = 0;
  for (const int n : {3, 5, 8, 10, 14, 19}) {
    SCOPED_TRACE(n);
    const std::string file = std::to_string(n) + "EL.INP";
    const ProgramRun made = runLobecad({"new", "-f", "144.3", "-n", std::to_string(n), "-q", "-o", file}, dir.path());
    ASSERT_EQ(made.exitCode, 0) << made.err;
    engine::DesignTable design;
    formats::readDesignFile(testsupport::fileBytes(dir.path() / file), design);
    EXPECT_EQ(design.elementCount, n);
    EXPECT_EQ(design.unitCode, "M");
    const double gain = gainOf(file, "144.3");
    EXPECT_GT(gain, previous + 0.1);
    previous = gain;
  }
  EXPECT_GT(previous, 15.0);  // 19 elements, a boom of 5.6 wavelengths
}

TEST_F(NewCommand, TheBoomChoosesAsManyElementsAsItHolds) {
  const double wavelength = 299.792458 / 432;
  const std::string boom = std::to_string(longYagiBoom(12) * wavelength * 100 + 0.5);  // in cm
  const ProgramRun run = runLobecad({"new", "-f", "432", "--boom", boom, "--units", "cm"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  engine::DesignTable design;
  formats::readDesignFile(run.out, design);
  EXPECT_EQ(design.elementCount, 12);
  EXPECT_EQ(design.unitCode, "C");
  EXPECT_EQ(run.err, "");  // 12 elements take more than 2 wavelengths
  // The spacings are the rule's table: 0.2 wavelengths to the driven element.
  EXPECT_NEAR(std::strtod(design.text(2, engine::DesignColumn::spacing).c_str(), nullptr), 0.2 * wavelength * 100,
              0.01);
}

TEST_F(NewCommand, FeetAndInchesAndTheDefaultTube) {
  const ProgramRun run = runLobecad({"new", "-f", "50.1", "-n", "6", "--units", "ft", "-o", "6EL.INP"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // A short boom is allowed, with a word that the rule is made for long ones.
  EXPECT_NE(run.err.find("warning: DL6WU's rule is made for booms of 2 wavelengths"), std::string::npos) << run.err;
  engine::DesignTable design;
  formats::readDesignFile(testsupport::fileBytes(dir.path() / "6EL.INP"), design);
  EXPECT_EQ(design.unitCode, "E");
  // Half a hundredth of 5.98 m, in inches, two digits.
  EXPECT_EQ(design.text(1, engine::DesignColumn::diameter), "1.2");
  EXPECT_GT(gainOf("6EL.INP", "50.1"), 9.0);
}

TEST_F(NewCommand, RefusesWhatTheRuleCannotBuild) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const std::vector<Case> cases{
      {{"new", "-f", "144"}, "lobecad: new: --elements or --boom is required; see lobecad new --help"},
      {{"new", "-f", "144", "-n", "5", "--boom", "3"},
       "lobecad: new: give --elements or --boom, not both; see lobecad new --help"},
      {{"new", "-f", "144", "-n", "21"}, "lobecad: new: --elements: 21 is not within 3 to 20; see lobecad new --help"},
      {{"new", "-f", "144", "--boom", "0.5"},
       "lobecad: --boom: 0.5 m holds no director at 144.000 MHz; the first stands 0.5725 m from the reflector"},
      {{"new", "-f", "144", "--boom", "100"},
       "lobecad: --boom: 100 m holds 125 elements, more than a design's 20; the 20th stands 12.5226 m from the reflector"},
      {{"new", "-f", "432", "-n", "10", "--diameter", "4"},
       "lobecad: --diameter: 4 cm is 0.0576 wavelengths at 432.000 MHz; the rule holds from 0.001 to 0.02 (0.069 to 1.39 cm)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ProgramRun run = runLobecad(c.args, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.line + "\n");
  }
}

TEST_F(NewCommand, TenElementsAgreeWithNec2c) {
  if (std::system("command -v nec2c >/dev/null 2>&1") != 0) GTEST_SKIP() << "nec2c is not installed";
  ASSERT_EQ(runLobecad({"new", "-f", "144.3", "-n", "10", "-o", "10EL.INP"}, dir.path()).exitCode, 0);
  const ProgramRun run = runLobecad({"compare", "10EL.INP", "-f", "144.3", "--format", "json"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json j = Json::parse(run.out);
  // The rule's own estimate for a boom of 2.15 wavelengths is about 11.8 dBd, 13.9 dBi.
  const double nec = j.at("nec2").at("gain_dbi").get<double>();
  EXPECT_GT(nec, 13.0);
  EXPECT_LT(nec, 15.0);
  // nec2c's hundredths stay hundredths through the ratios taken from them.
  for (const char* ratio : {"front_to_back_db", "front_to_rear_db"}) {
    const double v = j.at("nec2").at(ratio).get<double>();
    EXPECT_EQ(v, std::round(v * 100) / 100) << ratio;
  }
}

}  // namespace
}  // namespace lobecad::cli::testing
