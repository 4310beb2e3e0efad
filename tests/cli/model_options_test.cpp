// --model and --basis on every analysing subcommand: what they accept and
// refuse, the model each output names, and figures that are the chosen
// model's.
#include <nlohmann/json.hpp>

#include "cli_runner.h"
#include "engine/analysis.h"
#include "engine/analysis_model.h"
#include "support/example_design.h"

namespace lobecad::cli::testing {
namespace {

using Json = nlohmann::json;

// Runs the program in the fixture's temporary directory and judges it by exit code, standard
// output and standard error. with() puts an option set behind a fixed command, so one table of
// options serves several subcommands. The reference figures come from the engine, called in the
// test process with the same model and basis count, which makes exact comparison possible. The
// last test turns to refusals, which must end with exit code 1, nothing on standard output and a
// single error line.
class ModelOptions : public ::testing::Test {
 protected:
  headless::TempDirectory dir;
};

// args is a copy, so a caller's command can be used again with the next option set; the additions
// go last, behind the command's own options.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST_F(ModelOptions, EveryAnalysingSubcommandNamesItsModelInJson) {
  const std::string design = example("5EL6M.INP");
  const std::vector<std::vector<std::string>> commands{
      {"analyse", design, "-f", "50.15", "--format", "json"},
      {"sweep", design, "--start", "50", "--step", "0.25", "--points", "3", "--format", "json"},
      {"pattern", design, "-f", "50.15", "--step", "10", "--format", "json"},
  };
  struct Case {
    std::vector<std::string> options;
    const char* model;
    Json basis;  // none for emf
  };
  const std::vector<Case> cases{
      {{}, "mom", engine::defaultMomBasis},
      {{"--model", "mom"}, "mom", engine::defaultMomBasis},
      {{"--model", "MoM", "--basis", "7"}, "mom", 7},
      {{"--model", "emf"}, "emf", Json()},
      {{"--model", "EMF"}, "emf", Json()},
  };
  for (const auto& command : commands) {
    for (const Case& c : cases) {
      const std::vector<std::string> args = with(command, c.options);
      SCOPED_TRACE(command[0] + " " + (c.options.empty() ? "" : c.options[0] + " " + c.options[1]));
      const ProgramRun run = runLobecad(args, dir.path());
      ASSERT_EQ(run.exitCode, 0) << run.err;
      const Json doc = Json::parse(run.out);
      EXPECT_EQ(doc["model"], c.model);
      // doc is const, and operator[] on a const Json requires the key to be there, so its absence
      // is asked through contains().
      if (std::string(c.model) == "emf") {
        EXPECT_FALSE(doc.contains("basis_per_element"));
      } else {
        EXPECT_EQ(doc["basis_per_element"], c.basis);
      }
    }
  }
}

std::string defaultHeader() {
  return "Model: method of moments (mom), " + std::to_string(engine::defaultMomBasis) +
         " basis functions on each element";
}

TEST_F(ModelOptions, FiguresAreTheChosenModelsAndTextSaysWhichItIs) {
  const testsupport::ExampleDesign d = testsupport::loadExample("16EL2M.INP");
  struct Case {
    std::vector<std::string> options;
    engine::ModelOptions model;
    std::string header;
  };
  // The first and last rows give the engine a basis count of 0. Without options the header must
  // name defaultMomBasis, so 0 has to select that default for the figures to agree; emf has no
  // count to choose.
  const std::vector<Case> cases{
      {{}, {engine::AnalysisModel::mom, 0}, defaultHeader()},
      {{"--basis", "3"},
       {engine::AnalysisModel::mom, 3},
       "Model: method of moments (mom), 3 basis functions on each element"},
      {{"--model", "emf"}, {engine::AnalysisModel::emf, 0}, "Model: induced EMF (emf), the screens' method"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const engine::Analysis a = engine::analyseModel(c.model, d.geometry, 16, 144.3);
    const ProgramRun json =
        runLobecad(with({"analyse", example("16EL2M.INP"), "-f", "144.3", "--format", "json"}, c.options), dir.path());
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const Json doc = Json::parse(json.out);
    // Exact equality: both sides run the same calculation, and the JSON has to carry enough digits
    // for each double to read back unchanged. Figures rounded for display would fail here.
    EXPECT_EQ(doc["gain_dbi"].get<double>(), a.gainDbi);
    EXPECT_EQ(doc["impedance_ohm"]["r"].get<double>(), a.feedResistance);
    EXPECT_EQ(doc["impedance_ohm"]["x"].get<double>(), a.feedReactance);
    const ProgramRun text = runLobecad(with({"analyse", example("16EL2M.INP"), "-f", "144.3"}, c.options), dir.path());
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The model is named on the second line here and on the third in the pattern text; at() throws
    // if the output is shorter.
    EXPECT_EQ(linesOf(text.out).at(1), c.header);
    const ProgramRun pattern =
        runLobecad(with({"pattern", example("16EL2M.INP"), "-f", "144.3"}, c.options), dir.path());
    ASSERT_EQ(pattern.exitCode, 0) << pattern.err;
    EXPECT_EQ(linesOf(pattern.out).at(2), c.header);
  }
  // The method of moments and the screens' method are different figures.
  EXPECT_NE(engine::analyseModel({}, d.geometry, 16, 144.3).gainDbi,
            engine::analyseDesign(d.geometry, 16, 144.3).gainDbi);
}

TEST_F(ModelOptions, SweepTextIsTheScreensTableOnlyInTheScreensModel) {
  const std::vector<std::string> sweep{"sweep", example("3EL20M.INP"), "--start", "14", "--step", "0.1", "--points",
                                       "4"};
  const ProgramRun emf = runLobecad(with(sweep, {"--model", "emf"}), dir.path());
  const ProgramRun mom = runLobecad(sweep, dir.path());
  ASSERT_EQ(emf.exitCode, 0) << emf.err;
  ASSERT_EQ(mom.exitCode, 0) << mom.err;
  EXPECT_EQ(linesOf(emf.out).size(), 5u);
  ASSERT_EQ(linesOf(mom.out).size(), 6u);
  EXPECT_EQ(linesOf(mom.out)[0], defaultHeader());
  EXPECT_EQ(linesOf(mom.out)[1], linesOf(emf.out)[0]);  // the same heading
  EXPECT_NE(linesOf(mom.out)[2], linesOf(emf.out)[1]);  // other figures
}

TEST_F(ModelOptions, RefusesWhatIsNoModelOrNoBasisCount) {
  struct Case {
    std::vector<std::string> args;
    std::string line;  // the whole error line; empty: any one line
  };
  const std::string design = example("5EL6M.INP");
  // The counts 4, 0, -3 and 17 are refused, where 3 and 7 pass in the tests above. In the last row
  // each option is valid by itself and only the combination is wrong, so its message is pinned
  // word for word.
  const std::vector<Case> cases{
      {{"analyse", design, "-f", "50", "--model", "nec"}, ""},
      {{"analyse", design, "-f", "50", "--model", ""}, ""},
      {{"sweep", design, "--start", "50", "--step", "1", "--basis", "4"}, ""},
      {{"pattern", design, "-f", "50", "--basis", "0"}, ""},
      {{"chart", design, "--start", "50", "--step", "1", "--basis", "-3", "-o", "c.svg"}, ""},
      {{"plot", design, "--start", "50", "--step", "1", "--basis", "17", "-o", "p.svg"}, ""},
      {{"report", design, "--start", "50", "--step", "1", "--centre", "50", "--basis", "x"}, ""},
      {{"compare", design, "-f", "50", "--model", "both"}, ""},
      {{"optimize", design, "--band", "50:51", "--model", "fast", "-o", "N.INP"}, ""},
      {{"analyse", design, "-f", "50", "--model", "emf", "--basis", "5"},
       "lobecad: --basis: applies to --model mom; the induced-EMF model has one current on each element"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const ProgramRun run = runLobecad(c.args, dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
    if (!c.line.empty()) {
      EXPECT_EQ(run.err, c.line + "\n");
    }
  }
  // The optimize row names N.INP as its output, so a refused model must not leave a file there.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "N.INP"));
}

}  // namespace
}  // namespace lobecad::cli::testing
