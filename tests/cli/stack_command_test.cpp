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
  // Every run uses the same three-element design at 14.175 MHz, where a wavelength is about 21.15
  // m. Distances in wavelengths below can be turned into metres with that figure: 0.6wl is about
  // 12.69 m.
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
  // Several limits depend on the design and the frequency, so changing either in stack() moves
  // them. For example, 0.5wl is about 10.57 m, just short of the 10.7503 m at which side-by-side
  // elements clear each other, and 0.02 m is less than the 0.0254 m the tubes need.
  const std::vector<Case> cases{
      {{}, "--spacing: needs the stacking distance (or --best to find it)"},
      {{"--spacing", "0.6wl", "--best"}, "give either --spacing or --best"},
      {{"--spacing", "0.6wl", "--model", "emf"}, "--model: stacked beams are analysed by the method of moments only"},
      {{"--best", "--height", "15", "--sidelobe", "10"}, "--sidelobe: the side-lobe limit reads the free-space"},
      {{"--spacing", "0"}, "--spacing: must be above 0"},
      {{"--spacing", "-3"}, "--spacing: must be above 0"},
      {{"--spacing", "1ft"}, "must be a distance in metres (12 or 12m) or in wavelengths (0.6wl)"},
      {{"--spacing", "wl"}, "must be a distance in metres"},
      {{"--spacing", "200wl"}, "at most 100 wavelengths"},
      {{"--spacing", "0.02"}, "--spacing: the beams' tubes would touch: must be above 0.0254 m"},
      {{"--spacing", "3", "--beams", "1"}, "--beams: 1 is not within 2 to 4"},
      {{"--spacing", "3", "--beams", "5"}, "--beams: 5 is not within 2 to 4"},
      {{"--spacing", "10", "--arrangement", "side"},
       "--spacing: the beams' longest elements would touch tip to tip: must be above 10.7503 m"},
      {{"--best", "--from", "0.5wl", "--arrangement", "side"}, "--from: the beams' longest elements would touch"},
      {{"--spacing", "3", "--arrangement", "diagonal"}, "must be vertical or side"},
      {{"--spacing", "3", "--sidelobe", "10"}, "--sidelobe: needs --best"},
      {{"--spacing", "3", "--from", "1wl"}, "--from and --to need --best"},
      {{"--best", "--from", "2wl", "--to", "1wl"}, "--to: must lie beyond --from"},
      {{"--best", "--sidelobe", "-3"}, "--sidelobe"},
  };
  for (const Case& c : cases) {
    // The options joined with spaces identify the failing case. The first case has none, so its
    // trace is empty.
    std::string trace;
    for (const std::string& o : c.options) trace += o + " ";
    SCOPED_TRACE(trace);
    const ProgramRun run = stack(c.options);
    EXPECT_EQ(run.exitCode, 1);
    // Only a fragment has to appear, so the text around it may change without breaking the test.
    // Nothing may reach standard output, where a script would take it for a result.
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
}

// The request itself is valid, but no distance from 0.9wl upward brings the side lobes 99 dB down.
// Exit code 3 sets this apart from the 1 given for refused options.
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
  // In a row of three the outer beams are mirror images, so their feed resistances must match. The
  // middle beam has a neighbour on both sides and is not compared.
  EXPECT_NEAR(j["feeds"][0]["resistance_ohm"].get<double>(), j["feeds"][2]["resistance_ohm"].get<double>(), 1e-6);
  // All three figures come from the same JSON, so the tolerance allows for rounding only. A
  // stacking gain worked out from other values than those printed would fail.
  EXPECT_NEAR(j["stacking_gain_db"].get<double>(), j["gain_dbi"].get<double>() - j["lone_beam_gain_dbi"].get<double>(),
              1e-12);
  // The first E-plane sample is the forward direction, so it has to repeat the headline gain.
  EXPECT_NEAR(j["e_plane"][0]["gain_dbi"].get<double>(), j["gain_dbi"].get<double>(), 1e-6);

  // to_string keeps six decimals, so the distance passed on is within half a micrometre of the 0.6
  // wavelengths used above.
  const std::string metres = std::to_string(j["spacing_m"].get<double>());
  const ProgramRun csv = stack({"--spacing", metres + "m", "--beams", "3", "--format", "csv"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  // rfind with position 0 can match only at the start, so this pins the names and order of the
  // leading columns but leaves room for more after them.
  EXPECT_EQ(csv.out.rfind("beams,spacing_m,spacing_wl,gain_dbi,stacking_gain_db,", 0), 0U) << csv.out;
  // One heading and three beams make four line ends, which also requires the last row to end with
  // one.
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
  // The optimum is bracketed rather than pinned, so small changes in the search or the analysis
  // don't break the test.
  EXPECT_GT(j["spacing_wl"].get<double>(), 0.6);
  EXPECT_LT(j["spacing_wl"].get<double>(), 1.0);
  // Without --sidelobe the key is still present but null, so a reader of the JSON can tell no
  // limit from a limit of 0.
  EXPECT_TRUE(j["best"]["side_lobe_limit_db"].is_null());
  const ProgramRun limited = stack({"--best", "--sidelobe", "15", "--format", "json"});
  ASSERT_EQ(limited.exitCode, 0) << limited.err;
  const Json l = Json::parse(limited.out);
  EXPECT_EQ(l["best"]["side_lobe_limit_db"], 15);
  // The option takes the limit as a positive number of dB down, while the result is relative to
  // the main lobe and negative: 15 becomes -15 or lower.
  EXPECT_LE(l["side_lobe"]["relative_db"].get<double>(), -15);
  // Side lobes grow as the beams move apart, so a limit that takes effect must give a shorter
  // distance than the free search.
  EXPECT_LT(l["spacing_m"].get<double>(), j["spacing_m"].get<double>());

  const ProgramRun svg = stack({"--spacing", "0.7wl", "-o", "stack.svg"});
  ASSERT_EQ(svg.exitCode, 0) << svg.err;
  // A size check only: it shows that a picture of some substance was written, not what it
  // contains.
  EXPECT_GT(std::filesystem::file_size(dir.path() / "stack.svg"), 1000U);
}

TEST_F(StackCommand, SideBySideAndOverGroundAgreeAcrossTheForms) {
  const ProgramRun side = stack({"--spacing", "0.6wl", "--arrangement", "side", "--format", "json"});
  ASSERT_EQ(side.exitCode, 0) << side.err;
  const Json j = Json::parse(side.out);
  EXPECT_EQ(j["arrangement"], "side");
  // Without --beams there are two, each the mirror image of the other, so their reactances must
  // agree.
  EXPECT_NEAR(j["feeds"][0]["reactance_ohm"].get<double>(), j["feeds"][1]["reactance_ohm"].get<double>(), 1e-6);
  EXPECT_NEAR(j["e_plane"][0]["gain_dbi"].get<double>(), j["gain_dbi"].get<double>(), 1e-6);
  // The default search starts just clear of the tips.
  const ProgramRun best = stack({"--best", "--arrangement", "side", "--format", "json"});
  ASSERT_EQ(best.exitCode, 0) << best.err;
  // The same clearance at which the refusals above draw the line: the search must not begin at a
  // distance that --spacing would reject.
  EXPECT_GT(Json::parse(best.out)["best"]["from_m"].get<double>(), 10.7503);

  // Over ground the main lobe is lifted off the horizon, so the result gains take-off angles and
  // an azimuth plane, checked below.
  const ProgramRun ground = stack({"--spacing", "0.6wl", "--height", "10", "--ground", "perfect", "--format", "json"});
  ASSERT_EQ(ground.exitCode, 0) << ground.err;
  const Json g = Json::parse(ground.out);
  EXPECT_EQ(g["ground"]["name"], "perfect");
  EXPECT_NEAR(g["stacking_gain_db"].get<double>(), g["gain_dbi"].get<double>() - g["lone_beam_gain_dbi"].get<double>(),
              1e-12);
  // Stacking vertically narrows the lobe in elevation and brings it down, so the pair must radiate
  // lower than one beam alone.
  EXPECT_LT(g["take_off_deg"].get<double>(), g["lone_beam_take_off_deg"].get<double>());
  // The azimuth plane lies at the take-off angle, its forward sample the gain there.
  EXPECT_NEAR(g["azimuth_elevation_deg"].get<double>(), g["take_off_deg"].get<double>(), 1e-12);
  EXPECT_NEAR(g["azimuth_plane"][0]["gain_dbi"].get<double>(), g["gain_dbi"].get<double>(), 1e-6);

  const ProgramRun csv = stack({"--spacing", "0.6wl", "--height", "10", "--ground", "perfect", "--format", "csv"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  EXPECT_NE(csv.out.find("take_off_deg"), std::string::npos) << csv.out;
  // A heading and one row for each of the two beams. The take-off angle is a column of these rows,
  // not a line of its own.
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 3);
  // No --ground is given here: a height alone is enough to get the take-off angle and the azimuth
  // table in the text form.
  const ProgramRun text = stack({"--spacing", "0.6wl", "--height", "10", "--arrangement", "side"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("2 beams side by side, fed in phase"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Take-off angle"), std::string::npos);
  EXPECT_NE(text.out.find("AZIMUTH (deg)"), std::string::npos);

  // Covers the picture with ground and in PNG, where the earlier one was in free space and SVG.
  const ProgramRun png = stack({"--spacing", "0.6wl", "--height", "10", "-o", "ground.png"});
  ASSERT_EQ(png.exitCode, 0) << png.err;
  EXPECT_GT(std::filesystem::file_size(dir.path() / "ground.png"), 1000U);
}

}  // namespace
}  // namespace lobecad::cli::testing
