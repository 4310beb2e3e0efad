// --height, --ground and --elevation: what they accept and refuse on every
// analysing subcommand, how the outputs name the ground and height, and the
// NEC-2 deck compare runs over ground.
#include <nlohmann/json.hpp>

#include <cstdlib>

#include "cli_runner.h"
#include "engine/analysis_model.h"
#include "support/example_design.h"

namespace lobecad::cli::testing {
namespace {

using Json = nlohmann::json;

class GroundOptions : public ::testing::Test {
 protected:
  headless::TempDirectory dir;
};

TEST_F(GroundOptions, RefusesWhatCannotBeAnalysedWithAMessage) {
  const std::string design = example("3EL20M.INP");
  // Every options list starts with an option and its value, because the trace below reads the
  // first two entries.
  struct Case {
    std::vector<std::string> options;
    // Looked for anywhere in standard error, so it need hold only the telling part of the line.
    const char* message;
  };
  // The rows cover options that need another one, values outside their range, and text that cannot
  // be read. A permittivity of 0.5 is below 1; "0.005," lacks its second number, so it is neither
  // a name nor a pair. "20km" fails for its unit, while 20000 reads as metres and fails for being
  // 20 km, above the 10 km allowed.
  const std::vector<Case> cases{
      {{"--height", "15", "--model", "emf"}, "--height: needs --model mom"},
      {{"--ground", "perfect"}, "--ground: needs --height"},
      {{"--elevation", "10"}, "--elevation: needs --height"},
      {{"--height", "0"}, "--height: must be above 0"},
      {{"--height", "-3"}, "--height: must be above 0"},
      {{"--height", "tall"}, "must be a height in metres"},
      {{"--height", "15", "--ground", "mud"}, "--ground: must be perfect, poor, average"},
      {{"--height", "15", "--ground", "0.005,0.5"}, "relative permittivity must be 1"},
      {{"--height", "15", "--ground", "-1,13"}, "conductivity must be 0"},
      {{"--height", "15", "--ground", "0.005,"}, "--ground: must be perfect"},
      {{"--height", "15", "--elevation", "95"}, "--elevation: must be an elevation above 0"},
      {{"--height", "15", "--elevation", "0"}, "--elevation: must be an elevation above 0"},
      {{"--height", "20km"}, "must be a height in metres"},
      {{"--height", "20000"}, "at most 10 km"},
  };
  // The same refusals are expected from two subcommands, so neither may accept what the other
  // rejects.
  for (const std::string command : {"analyse", "pattern"}) {
    for (const Case& c : cases) {
      std::vector<std::string> args{command, design, "-f", "14.175"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      SCOPED_TRACE(command + " " + c.options[0] + " " + c.options[1]);
      const ProgramRun run = runLobecad(args, dir.path());
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
      EXPECT_TRUE(run.out.empty());
    }
  }
}

TEST_F(GroundOptions, ATubeInTheGroundIsANumericFailureThatSaysSo) {
  // The example's tubes are 0.0127 m thick in radius.
  const ProgramRun run = runLobecad({"analyse", example("3EL20M.INP"), "-f", "14.175", "--height", "0.01"}, dir.path());
  // A height of 0.01 m is above 0, so the option itself is accepted; it fails only against the
  // design, being less than the 0.0127 m radius. That is why the code is 3 and not 1.
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.err.find("--height must be above every element's radius"), std::string::npos) << run.err;
}

TEST_F(GroundOptions, EveryAnalysingSubcommandNamesTheGroundAndHeightInJson) {
  const std::string design = example("3EL20M.INP");
  // --step means megahertz for sweep and degrees for pattern.
  const std::vector<std::vector<std::string>> commands{
      {"analyse", design, "-f", "14.175", "--format", "json"},
      {"sweep", design, "--start", "14", "--step", "0.1", "--points", "3", "--format", "json"},
      {"pattern", design, "-f", "14.175", "--step", "10", "--format", "json"},
  };
  struct Case {
    std::vector<std::string> options;
    const char* name;
    double height;
    // A null value means that the field must be absent from the output, not that it is zero.
    Json conductivity;
  };
  // No --ground at all means average ground. 49.2126 ft x 0.3048 is 15 m to within a micrometre,
  // and the output is in metres whatever unit was typed. SEA comes back in lower case, so case
  // does not matter, and a pair of numbers is named by its own text.
  const std::vector<Case> cases{
      {{"--height", "15"}, "average", 15, 0.005},
      {{"--height", "49.2126ft", "--ground", "perfect"}, "perfect", 49.2126 * 0.3048, Json()},
      {{"--height", "12m", "--ground", "SEA"}, "sea", 12, 5},
      {{"--height", "20", "--ground", "0.002,5"}, "0.002,5", 20, 0.002},
  };
  for (const auto& command : commands) {
    for (const Case& c : cases) {
      std::vector<std::string> args = command;
      args.insert(args.end(), c.options.begin(), c.options.end());
      SCOPED_TRACE(command[0] + " " + c.name);
      const ProgramRun run = runLobecad(args, dir.path());
      ASSERT_EQ(run.exitCode, 0) << run.err;
      const Json doc = Json::parse(run.out);
      // Asserted first, because indexing a const document by a missing key is not allowed in this
      // JSON library.
      ASSERT_TRUE(doc.contains("ground"));
      EXPECT_EQ(doc["ground"]["name"], c.name);
      // The small tolerance leaves room for rounding when feet are converted.
      EXPECT_NEAR(doc["ground"]["height_m"].get<double>(), c.height, 1e-9);
      if (c.conductivity.is_null()) {
        EXPECT_FALSE(doc["ground"].contains("conductivity_s_per_m"));
      } else {
        EXPECT_EQ(doc["ground"]["conductivity_s_per_m"], c.conductivity);
      }
    }
  }
}

TEST_F(GroundOptions, AnalyseGivesTheFiguresOfTheEngineOverGround) {
  const testsupport::ExampleDesign d = testsupport::loadExample("3EL20M.INP");
  // The engine is given by hand what the command line should arrive at from --height 15 alone:
  // average ground, with conductivity 0.005 and permittivity 13.
  engine::ModelOptions model;
  model.ground.kind = engine::GroundKind::real;
  model.ground.heightM = 15;
  model.ground.conductivity = 0.005;
  model.ground.permittivity = 13;
  const engine::GroundFigures f = engine::groundFigures(model, d.geometry, 3, 14.175);
  const ProgramRun run =
      runLobecad({"analyse", example("3EL20M.INP"), "-f", "14.175", "--height", "15", "--format", "json"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json doc = Json::parse(run.out);
  // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the JSON must carry nearly all
  // digits of a double; figures rounded for display would fail.
  EXPECT_DOUBLE_EQ(doc["take_off_deg"].get<double>(), f.takeOffDeg);
  EXPECT_DOUBLE_EQ(doc["gain_dbi"].get<double>(), f.gainDbi);
  // The beamwidth is optional in the engine, and reading it through the star presumes that this
  // design at this height has one.
  EXPECT_DOUBLE_EQ(doc["elevation_beamwidth_deg"].get<double>(), *f.elevationBeamwidthDeg);
  // A lower elevation asked for gives its lower gain, and the text says where.
  const ProgramRun low =
      runLobecad({"analyse", example("3EL20M.INP"), "-f", "14.175", "--height", "15", "--elevation", "8"}, dir.path());
  ASSERT_EQ(low.exitCode, 0) << low.err;
  EXPECT_NE(low.out.find("15 m above average ground"), std::string::npos) << low.out;
  EXPECT_NE(low.out.find("Gain and F/B at the elevation of  8.00 deg"), std::string::npos) << low.out;
  const ProgramRun csv =
      runLobecad({"analyse", example("3EL20M.INP"), "-f", "14.175", "--height", "15", "--format", "csv"}, dir.path());
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  EXPECT_NE(csv.out.find(",ground,height_m,take_off_deg,elevation_beamwidth_deg"), std::string::npos) << csv.out;
  // The values follow the heading's order, the ground's name and then its height in metres.
  EXPECT_NE(csv.out.find(",average,15,"), std::string::npos) << csv.out;
}

TEST_F(GroundOptions, PatternOverGroundHasTheElevationAndAzimuthPlanes) {
  const ProgramRun run = runLobecad({"pattern", example("3EL20M.INP"), "-f", "14.175", "--height", "10", "--ground",
                                     "perfect", "--step", "1", "--format", "json"},
                                    dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json doc = Json::parse(run.out);
  const Json& elevation = doc["elevation_plane"];
  const Json& azimuth = doc["azimuth_plane"];
  // One sample per degree with both ends counted, 0 to 180, makes 181.
  ASSERT_EQ(elevation.size(), 181U);
  // Here 360 degrees would repeat 0, so there are 360 samples and the index is the azimuth in
  // degrees.
  ASSERT_EQ(azimuth.size(), 360U);
  // On the horizon a horizontal beam over ground radiates nothing.
  EXPECT_EQ(elevation.front()["gain_dbi"], -100);
  // The last sample is the horizon behind the beam. No radiation would be minus infinity in
  // decibels, and the output shows -100 for it.
  EXPECT_EQ(elevation.back()["gain_dbi"], -100);
  // The azimuth plane forward is the gain at the take-off angle, and no
  // elevation sample rises above it by more than a sampling step's worth.
  EXPECT_NEAR(azimuth[0]["gain_dbi"].get<double>(), doc["gain_dbi"].get<double>(), 1e-9);
  // Relative values count from the peak at 0 dB, so a sample above it would mean that the take-off
  // angle missed the maximum.
  for (const Json& s : elevation) EXPECT_LE(s["relative_db"].get<double>(), 1e-6);
  // Backward at the take-off angle gives F/B.
  EXPECT_NEAR(azimuth[180]["relative_db"].get<double>(), -doc["front_to_back_db"].get<double>(), 1e-9);
}

// The shell's command -v gives status 0 only when it finds the program on the path.
bool nec2cInstalled() { return ::system("command -v nec2c >/dev/null 2>&1") == 0; }

TEST_F(GroundOptions, CompareRunsNec2OverTheSameGround) {
  if (!nec2cInstalled()) GTEST_SKIP() << "nec2c is not installed (scripts/install-deps.sh test installs it)";
  struct Case {
    const char* ground;
    // Text the table must contain to show which ground card the NEC-2 deck used.
    const char* card;
  };
  // Perfect and real ground take different cards, GN 1 and GN 0, so each gets a run.
  for (const Case& c : {Case{"perfect", "Perfect ground (GN 1)"}, Case{"average", "(GN 0)"}}) {
    SCOPED_TRACE(c.ground);
    const ProgramRun text = runLobecad(
        {"compare", example("3EL20M.INP"), "-f", "14.175", "--height", "15", "--ground", c.ground}, dir.path());
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find(c.card), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Take-off angle (deg)"), std::string::npos) << text.out;
    const ProgramRun run = runLobecad(
        {"compare", example("3EL20M.INP"), "-f", "14.175", "--height", "15", "--ground", c.ground, "--format", "json"},
        dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json doc = Json::parse(run.out);
    // Asserted before the first entry is read.
    ASSERT_EQ(doc["models"].size(), 1U);  // the induced-EMF model has no ground
    EXPECT_EQ(doc["models"][0]["ground"]["name"], c.ground);
    // The differences are keyed by model, here the method of moments against NEC-2.
    const Json& diff = doc["difference"]["mom"];
    // The two programs compute separately and need only agree closely: within 1 degree, 0.3 dB and
    // 3 ohms. The sign may go either way, hence the absolute values.
    EXPECT_LT(std::abs(diff["take_off_deg"].get<double>()), 1);
    EXPECT_LT(std::abs(diff["gain_dbi"].get<double>()), 0.3);
    EXPECT_LT(std::abs(diff["resistance_ohm"].get<double>()), 3);
    EXPECT_LT(std::abs(diff["reactance_ohm"].get<double>()), 3);
  }
}

}  // namespace
}  // namespace lobecad::cli::testing
