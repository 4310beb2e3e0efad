// lobecad stack: what it accepts and refuses, and its three output forms and
// picture agreeing with each other.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace lobecad::cli::testing {
namespace {

using Json = nlohmann::json;

class StackCommand : public ::testing::Test {
 protected:
  headless::TempDirectory dir;
  ProgramRun stack(std::vector<std::string> options) {
    std::vector<std::string> args{"stack", example("3EL20M.INP"), "-f", "14.175"};
    args.insert(args.end(), options.begin(), options.end());
    return runLobecad(args, dir.path());
  }
};

TEST_F(StackCommand, RefusesWhatItCannotAnalyseWithAMessage) {
  struct Case {
    std::vector<std::string> options;
    const char* message;
  };
  const std::vector<Case> cases{
      {{}, "--spacing: needs the stacking distance (or --best to find it)"},
      {{"--spacing", "0.6wl", "--best"}, "give either --spacing or --best"},
      {{"--spacing", "0.6wl", "--model", "emf"}, "--model: stacked beams are analysed by the method of moments only"},
      {{"--spacing", "0.6wl", "--height", "15"}, "--height: stacked beams are analysed in free space only"},
      {{"--spacing", "0"}, "--spacing: must be above 0"},
      {{"--spacing", "-3"}, "--spacing: must be above 0"},
      {{"--spacing", "1ft"}, "must be a distance in metres (12 or 12m) or in wavelengths (0.6wl)"},
      {{"--spacing", "wl"}, "must be a distance in metres"},
      {{"--spacing", "200wl"}, "at most 100 wavelengths"},
      {{"--spacing", "0.02"}, "--spacing: the beams' tubes would touch: must be above 0.0254 m"},
      {{"--spacing", "3", "--beams", "1"}, "--beams: 1 is not within 2 to 4"},
      {{"--spacing", "3", "--beams", "5"}, "--beams: 5 is not within 2 to 4"},
      {{"--spacing", "3", "--arrangement", "side"}, "beams side by side (offset along the elements) are not analysed"},
      {{"--spacing", "3", "--arrangement", "diagonal"}, "must be vertical"},
      {{"--spacing", "3", "--sidelobe", "10"}, "--sidelobe: needs --best"},
      {{"--spacing", "3", "--from", "1wl"}, "--from and --to need --best"},
      {{"--best", "--from", "2wl", "--to", "1wl"}, "--to: must lie beyond --from"},
      {{"--best", "--sidelobe", "-3"}, "--sidelobe"},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& o : c.options) trace += o + " ";
    SCOPED_TRACE(trace);
    const ProgramRun run = stack(c.options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
}

TEST_F(StackCommand, NoDistanceMeetingTheSideLobeLimitIsANumericFailure) {
  const ProgramRun run = stack({"--best", "--from", "0.9wl", "--sidelobe", "99"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.err.find("no stacking distance from"), std::string::npos) << run.err;
}

TEST_F(StackCommand, TheFormsAgreeAndMetresEqualWavelengths) {
  const ProgramRun json = stack({"--spacing", "0.6wl", "--beams", "3", "--format", "json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const Json j = Json::parse(json.out);
  EXPECT_EQ(j["command"], "stack");
  EXPECT_EQ(j["beams"], 3);
  EXPECT_NEAR(j["spacing_wl"].get<double>(), 0.6, 1e-12);
  ASSERT_EQ(j["feeds"].size(), 3U);
  EXPECT_NEAR(j["feeds"][0]["resistance_ohm"].get<double>(), j["feeds"][2]["resistance_ohm"].get<double>(), 1e-6);
  EXPECT_NEAR(j["stacking_gain_db"].get<double>(), j["gain_dbi"].get<double>() - j["lone_beam_gain_dbi"].get<double>(),
              1e-12);
  EXPECT_NEAR(j["e_plane"][0]["gain_dbi"].get<double>(), j["gain_dbi"].get<double>(), 1e-6);

  const std::string metres = std::to_string(j["spacing_m"].get<double>());
  const ProgramRun csv = stack({"--spacing", metres + "m", "--beams", "3", "--format", "csv"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  EXPECT_EQ(csv.out.rfind("beams,spacing_m,spacing_wl,gain_dbi,stacking_gain_db,", 0), 0U) << csv.out;
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 4);  // a heading and a row per beam

  const ProgramRun text = stack({"--spacing", "0.6wl", "--beams", "3"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("3 beams stacked vertically, fed in phase"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Stacking gain"), std::string::npos);
  EXPECT_NE(text.out.find("lone"), std::string::npos);
}

TEST_F(StackCommand, BestReportsTheDistanceItFoundAndDrawsIt) {
  const ProgramRun json = stack({"--best", "--format", "json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const Json j = Json::parse(json.out);
  EXPECT_GT(j["spacing_wl"].get<double>(), 0.6);
  EXPECT_LT(j["spacing_wl"].get<double>(), 1.0);
  EXPECT_TRUE(j["best"]["side_lobe_limit_db"].is_null());
  const ProgramRun limited = stack({"--best", "--sidelobe", "15", "--format", "json"});
  ASSERT_EQ(limited.exitCode, 0) << limited.err;
  const Json l = Json::parse(limited.out);
  EXPECT_EQ(l["best"]["side_lobe_limit_db"], 15);
  EXPECT_LE(l["side_lobe"]["relative_db"].get<double>(), -15);
  EXPECT_LT(l["spacing_m"].get<double>(), j["spacing_m"].get<double>());

  const ProgramRun svg = stack({"--spacing", "0.7wl", "-o", "stack.svg"});
  ASSERT_EQ(svg.exitCode, 0) << svg.err;
  EXPECT_GT(std::filesystem::file_size(dir.path() / "stack.svg"), 1000U);
}

}  // namespace
}  // namespace lobecad::cli::testing
