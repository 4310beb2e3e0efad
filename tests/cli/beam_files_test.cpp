// The .yagi design on the command line: convert both ways and back for every
// example, what a .INP file cannot hold refused with the reason, any study
// reading either kind with the same figures, a bad file's line and key, and
// the cutting list a builder reads.
#include <filesystem>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "cli/cut_command.h"
#include "cli_runner.h"
#include "core/text_number.h"
#include "formats/design_file.h"
#include "formats/yagi_file.h"

namespace lobecad::cli::testing {
namespace {

using Json = nlohmann::json;

// Every test gets a fresh directory, which is also the program's working directory. Relative names
// in the arguments therefore land in it, and the examples themselves are never written to.
class BeamFiles : public ::testing::Test {
 protected:
  headless::TempDirectory dir;
};

// Reads the file in the test's own process, so a round trip is judged by the values in the design
// table and not by what the program prints.
engine::DesignTable designIn(const std::filesystem::path& path) {
  engine::DesignTable design;
  formats::readDesignFile(testsupport::fileBytes(path), design);
  return design;
}

TEST_F(BeamFiles, ConvertRoundTripsEveryExample) {
  for (const auto& entry : std::filesystem::directory_iterator(std::string(LOBECAD_SOURCE_DIR) + "/examples")) {
    const std::filesystem::path path = entry.path();
    const std::string name = path.stem().string();
    SCOPED_TRACE(name);
    if (path.extension() == ".INP") {
      // An assertion that stops the test, because the next run reads the file this one writes.
      ASSERT_EQ(runLobecad({"convert", path.string(), name + ".yagi"}, dir.path()).exitCode, 0);
      const ProgramRun back = runLobecad({"convert", name + ".yagi", name + "-back.INP"}, dir.path());
      ASSERT_EQ(back.exitCode, 0) << back.err;
      const engine::DesignTable a = designIn(path);
      const engine::DesignTable b = designIn(dir.path() / (name + "-back.INP"));
      EXPECT_EQ(a.elementCount, b.elementCount);
      EXPECT_EQ(a.unitCode, b.unitCode);
      for (int e = 1; e <= a.elementCount; ++e)
        for (const auto column :
             {engine::DesignColumn::length, engine::DesignColumn::spacing, engine::DesignColumn::diameter})
          EXPECT_EQ(a.value(e, column), b.value(e, column)) << e << static_cast<int>(column);
    } else if (path.extension() == ".yagi") {
      const engine::BeamDescription beam = formats::readYagiFile(testsupport::fileBytes(path));
      ASSERT_EQ(runLobecad({"convert", path.string(), name + "-again.yagi"}, dir.path()).exitCode, 0);
      const auto again = formats::readYagiFile(testsupport::fileBytes(dir.path() / (name + "-again.yagi")));
      // Comparing the two written texts covers everything the writer puts out, without naming the
      // fields one by one.
      EXPECT_EQ(formats::writeYagiFile(beam), formats::writeYagiFile(again));
      const ProgramRun inp = runLobecad({"convert", path.string(), name + "-from-yagi.INP"}, dir.path());
      const bool tapered = std::any_of(beam.elements.begin(), beam.elements.end(), engine::tapered);
      // A boom or a tapered element is enough for a refusal. With both, the message has to name
      // the taper, which is why tapered is asked first below.
      if (beam.boom || tapered) {
        EXPECT_EQ(inp.exitCode, 2);
        EXPECT_NE(inp.err.find(tapered ? "is tapered" : "holds no boom"), std::string::npos) << inp.err;
        // The refusal must come before the output is created, so that no partial file stays
        // behind.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / (name + "-from-yagi.INP")));
      } else {
        EXPECT_EQ(inp.exitCode, 0) << inp.err;
      }
    }
  }
}

TEST_F(BeamFiles, EveryStudyReadsBothKindsWithTheSameFigures) {
  for (const std::string kind : {".INP", ".yagi"}) {
    SCOPED_TRACE(kind);
    // The same beam is kept in both formats, so one expected gain serves for the two runs.
    const ProgramRun run =
        runLobecad({"analyse", example("3EL20M" + kind), "-f", "14.1", "--format", "json"}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NEAR(Json::parse(run.out).at("gain_dbi").get<double>(), 8.35, 0.01);
  }
  // Standard input is told by its first line.
  const ProgramRun piped = runLobecad({"sweep", "-", "--start", "14", "--step", "0.1", "--format", "csv"}, dir.path(),
                                      testsupport::fileBytes(example("T3EL20M.yagi")));
  EXPECT_EQ(piped.exitCode, 0) << piped.err;
}

TEST_F(BeamFiles, TheFeedsLineIsTheVswrsUnlessZ0SaysOtherwise) {
  std::string beam = testsupport::fileBytes(example("T3EL20M.yagi"));
  // The 18 is the length of "impedance_ohm = 50". Should the example lose that text, find returns
  // npos and replace throws, so the test cannot go on with an unchanged file.
  beam.replace(beam.find("impedance_ohm = 50"), 18, "impedance_ohm = 25");
  testsupport::writeFileBytes(dir.path() / "z25.yagi", beam);
  const auto z0Of = [this](std::vector<std::string> args) {
    const ProgramRun run = runLobecad(args, dir.path());
    // EXPECT and not ASSERT, because a lambda that returns a value cannot hold the latter.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return Json::parse(run.out).at("z0_ohm").get<double>();
  };
  // The file's 25 ohms is the default for single analyses and sweeps alike, and an explicit --z0
  // wins over it.
  EXPECT_EQ(z0Of({"analyse", "z25.yagi", "-f", "14.1", "--format", "json"}), 25);
  EXPECT_EQ(z0Of({"analyse", "z25.yagi", "-f", "14.1", "--z0", "50", "--format", "json"}), 50);
  EXPECT_EQ(z0Of({"sweep", "z25.yagi", "--start", "14", "--step", "0.1", "--format", "json"}), 25);
}

TEST_F(BeamFiles, ABadFileGetsItsLineAndKey) {
  testsupport::writeFileBytes(dir.path() / "bad.yagi",
                              "units = \"mm\"\n\n[[element]]\nposition = 0\nlength = 0\ndiameter = 6\n");
  const ProgramRun run = runLobecad({"analyse", "bad.yagi", "-f", "14"}, dir.path());
  EXPECT_EQ(run.exitCode, 2);
  // The length stands on the fifth line of the text, counting the blank one, and elements count
  // from 1. The whole of the error output is compared, so a second message would fail the test.
  EXPECT_EQ(run.err, "lobecad: bad.yagi:5: element[1].length: must be greater than 0\n");
}

// The tapered beam's four tubes a side need seven basis functions; every study
// of the method of moments refuses fewer, the induced-EMF model needs none.
TEST_F(BeamFiles, TooFewBasisFunctionsForTheTubesAreRefused) {
  const std::string beam = example("T3EL20M.yagi");
  // Keep the basis count as the last argument of each study: the expected message is built from
  // args.back().
  const std::vector<std::vector<std::string>> studies = {
      {"analyse", beam, "-f", "14.1", "--basis", "5"},
      {"sweep", beam, "--start", "14", "--step", "0.1", "--basis", "3"},
      {"pattern", beam, "-f", "14.1", "--basis", "5"},
      {"stack", beam, "-f", "14.1", "--spacing", "0.6wl", "--basis", "5"},
      {"tolerance", beam, "--band", "14:14.35", "--basis", "5"},
  };
  for (const auto& args : studies) {
    SCOPED_TRACE(args[0]);
    const ProgramRun run = runLobecad(args, dir.path());
    // The design itself is valid here and only the option is refused, which gives exit code 1
    // where a bad design file gives 2.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("--basis: " + args.back() +
                           " basis functions cannot follow the 4 tubes a side of element 1 (reflector): the method "
                           "of moments needs 7 or more (--basis 7)"),
              std::string::npos)
        << run.err;
  }
  // Seven is the smallest count the message allows, so this run checks the limit from the accepted
  // side.
  EXPECT_EQ(runLobecad({"analyse", beam, "-f", "14.1", "--basis", "7"}, dir.path()).exitCode, 0);
  EXPECT_EQ(runLobecad({"analyse", beam, "-f", "14.1", "--model", "emf"}, dir.path()).exitCode, 0);
}

TEST_F(BeamFiles, TheCuttingListAddsTheBoomCorrectionAndTheOverlaps) {
  const ProgramRun run = runLobecad({"cut", example("16EL2M-BOOM.yagi"), "--format", "json"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json list = Json::parse(run.out);
  const double correction = list.at("boom_correction_mm").get<double>();
  EXPECT_NEAR(correction, 4.4, 0.2);  // 20 mm boom at 144.3 MHz, elements touching it
  const Json& reflector = list.at("elements").at(0);
  // The correction is added once to the whole length of 1001 mm, not once for each half. It is
  // taken from the same output, so the sum can be checked far more closely than the correction
  // itself.
  EXPECT_NEAR(reflector.at("tip_to_tip_mm").get<double>(), 1001 + correction, 1e-9);
  EXPECT_NEAR(list.at("boom").at("length_mm").get<double>(), 9172 + 60, 1e-6);

  const ProgramRun inches = runLobecad({"cut", example("T3EL20M.yagi"), "--units", "in"}, dir.path());
  ASSERT_EQ(inches.exitCode, 0) << inches.err;
  // 5/16 is 0.3125, so this is a length of 430.3125 inches to the nearest sixteenth.
  EXPECT_NE(inches.out.find("Tip to tip 430 5/16\""), std::string::npos) << inches.out;
  // Two lengths on one line, 3 inches apart. The blanks between them are part of the match, so a
  // change of column width fails here as well.
  EXPECT_NE(inches.out.find("83 1/16\"     86 1/16\""), std::string::npos) << inches.out;

  const ProgramRun sheet = runLobecad({"cut", example("T3EL20M.yagi"), "-o", "sheet.pdf"}, dir.path());
  ASSERT_EQ(sheet.exitCode, 0) << sheet.err;
  // Every PDF file opens with these five characters. Nothing further in the sheet is examined.
  EXPECT_EQ(testsupport::fileBytes(dir.path() / "sheet.pdf").substr(0, 5), "%PDF-");
}

TEST(InchesAndSixteenths, FractionsInLowestTerms) {
  const std::pair<double, const char*> cases[] = {{430.3125, "430 5/16\""}, {12, "12\""},  {0.25, "1/4\""},
                                                  {7.96875, "8\""},         {0.03, "0\""}, {-2.5, "-2 1/2\""}};
  for (const auto& [inches, text] : cases) EXPECT_EQ(inchesAndSixteenths(inches), text) << inches;
}

}  // namespace
}  // namespace lobecad::cli::testing
