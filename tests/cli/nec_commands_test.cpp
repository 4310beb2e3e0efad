// pattern, export, import and compare run as a program: figures against the
// engine's, the deck through nec2c and back, and each way they fail.
#include <stdlib.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "cli_runner.h"
#include "engine/analysis.h"
#include "engine/analysis_model.h"
#include "engine/pattern.h"
#include "formats/design_file.h"
#include "nec/deck_reader.h"
#include "support/example_design.h"

namespace lobecad::cli::testing {
namespace {

using Json = nlohmann::json;

bool nec2cInstalled() { return ::system("command -v nec2c >/dev/null 2>&1") == 0; }

// PATH for the program while a test needs another one.
class ScopedPath {
 public:
  // The old value is copied into a string before setenv runs, because the pointer from getenv need
  // not stay valid once the variable is changed.
  explicit ScopedPath(const std::string& path) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    ::setenv("PATH", path.c_str(), 1);
  }
  // Runs on every way out of the scope, including the early return of a failed ASSERT, so later
  // tests find the usual PATH again.
  ~ScopedPath() { ::setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};

class NecCommands : public ::testing::Test {
 protected:
  headless::TempDirectory dir;
};

TEST_F(NecCommands, PatternFiguresAreTheEngines) {
  const testsupport::ExampleDesign e = testsupport::loadExample("16EL2M.INP");
  const engine::Analysis a = engine::analyseDesign(e.geometry, 16, 144.3);
  // The step of 2 degrees must match --step 2 below, and analyseDesign is the induced-EMF
  // calculation, hence --model emf there; with the default model the figures would differ.
  const engine::RadiationPattern expected = engine::radiationPattern(engine::FarField(e.geometry, 16, 144.3, a), 2);

  const ProgramRun json =
      runLobecad({"pattern", example("16EL2M.INP"), "-f", "144.3", "--step", "2", "--format", "json", "--model", "emf"},
                 dir.path());
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const Json doc = Json::parse(json.out);
  EXPECT_EQ(doc["command"], "pattern");
  // These two are checked against the Analysis within 1e-9. The figures after them are checked
  // against the pattern built above and must match exactly.
  EXPECT_NEAR(doc["forward_gain_dbi"].get<double>(), a.gainDbi, 1e-9);
  EXPECT_NEAR(doc["front_to_back_db"].get<double>(), a.frontToBackDb, 1e-9);
  EXPECT_EQ(doc["e_plane_beamwidth_deg"].get<double>(), *expected.figures.eBeamwidthDeg);
  EXPECT_EQ(doc["h_plane_beamwidth_deg"].get<double>(), *expected.figures.hBeamwidthDeg);
  EXPECT_EQ(doc["side_lobe"]["plane"], "H");
  EXPECT_EQ(doc["side_lobe"]["relative_db"].get<double>(), expected.figures.sideLobeDb);
  EXPECT_EQ(doc["rear_lobe"]["angle_deg"].get<double>(), expected.figures.rear.angleDeg);
  // 360 degrees in steps of 2 give 180 directions, so entry 45 is 45 * 2 = 90 degrees.
  ASSERT_EQ(doc["e_plane"].size(), 180u);
  EXPECT_EQ(doc["h_plane"][45]["angle_deg"].get<double>(), 90);
  EXPECT_EQ(doc["h_plane"][45]["gain_dbi"].get<double>(), expected.hPlane[45].gainDbi);

  const ProgramRun csv = runLobecad({"pattern", example("16EL2M.INP"), "-f", "144.3", "--format", "csv"}, dir.path());
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  const auto rows = linesOf(csv.out);
  // A heading and 360 / 5 = 72 directions. Row n holds (n - 1) * 5 degrees, so row 19 is 90
  // degrees.
  ASSERT_EQ(rows.size(), 73u);  // 5-degree rows by default
  EXPECT_EQ(rows[0], "angle_deg,e_plane_dbi,e_plane_relative_db,h_plane_dbi,h_plane_relative_db");
  // rfind with position 0 can match only at the start of the string, which makes this a
  // starts-with test; the other rfind calls with 0 work the same way.
  EXPECT_EQ(rows[1].rfind("0,", 0), 0u);
  EXPECT_EQ(rows[19].rfind("90,-100,", 0), 0u) << rows[19];  // along the elements

  // This beam has no side lobe to report, the opposite of the 16-element one above: the text must
  // say none in place of a figure.
  const ProgramRun text = runLobecad({"pattern", example("3EL20M.INP"), "-f", "14.175", "--model", "emf"}, dir.path());
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("Forward gain            8.28 dBi"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("E-plane beamwidth      62.6  deg"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Largest side lobe       none"), std::string::npos) << text.out;
}

TEST_F(NecCommands, PatternPlotsAsPicturesOrInTheTerminal) {
  const std::vector<std::string> base{"pattern", example("5EL6M.INP"), "-f", "50.15"};
  // more is taken by value and gets the base command inserted in front, so base itself stays
  // unchanged and can be run alone further down.
  const auto with = [&base](std::vector<std::string> more) {
    more.insert(more.begin(), base.begin(), base.end());
    return more;
  };
  const ProgramRun png = runLobecad(with({"-o", "p.png"}), dir.path());
  ASSERT_EQ(png.exitCode, 0) << png.err;
  EXPECT_EQ(png.out, "");
  const std::string bytes = testsupport::fileBytes(dir.path() / "p.png");
  // The length is asserted before the bytes are cut out. The letters PNG start at index 1, behind
  // the signature's first byte, which is not ASCII.
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  EXPECT_GT(bytes.size(), 50000u);  // two plots, not a blank page
  ASSERT_EQ(runLobecad(with({"-o", "p.svg"}), dir.path()).exitCode, 0);
  const std::string svg = testsupport::fileBytes(dir.path() / "p.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  ASSERT_EQ(runLobecad(with({"-o", "p.pdf"}), dir.path()).exitCode, 0);
  EXPECT_EQ(testsupport::fileBytes(dir.path() / "p.pdf").substr(0, 5), "%PDF-");
  // Any other name takes the table; an existing picture needs --force.
  ASSERT_EQ(runLobecad(with({"-o", "p.txt"}), dir.path()).exitCode, 0);
  EXPECT_EQ(testsupport::fileBytes(dir.path() / "p.txt"), runLobecad(base, dir.path()).out);
  // Relies on the p.png written by the first run of this test; the same command now has to fail.
  EXPECT_EQ(runLobecad(with({"-o", "p.png"}), dir.path()).exitCode, 1);

  const ProgramRun shown = runLobecad(with({"--show"}), dir.path());
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  const std::vector<std::string> lines = linesOf(shown.out);
  ASSERT_GT(lines.size(), 10u);
  std::size_t dots = 0;
  for (const std::string& line : lines) {
    // U+2800 is the empty braille cell, and braille cells take three bytes each in UTF-8, so the
    // line is walked in steps of 3 and each group other than the empty cell is counted. The
    // condition i + 2 < size admits whole groups only and cannot wrap on a short line, as size - 2
    // would.
    for (std::size_t i = 0; i + 2 < line.size(); i += 3) dots += line.substr(i, 3) != "\u2800";
  }
  EXPECT_GT(dots, 300u);
}

TEST_F(NecCommands, ExportThenImportGivesTheDesignBack) {
  const ProgramRun exported =
      runLobecad({"export", example("5EL6M.INP"), "--nec", "-f", "50.15", "-o", "5EL6M.nec"}, dir.path());
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_EQ(exported.out, "");
  const std::string deck = testsupport::fileBytes(dir.path() / "5EL6M.nec");
  EXPECT_EQ(deck.rfind("CM LOBECAD ", 0), 0u);
  // The line breaks on both sides pin the whole card: one frequency, 50.15 MHz, and an increment
  // of 0.
  EXPECT_NE(deck.find("\nFR 0 1 0 0 50.15 0\n"), std::string::npos);

  const ProgramRun imported = runLobecad({"import", "5EL6M.nec", "-o", "BACK.INP"}, dir.path());
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  engine::DesignTable back;
  formats::readDesignFile(testsupport::fileBytes(dir.path() / "BACK.INP"), back);
  const testsupport::ExampleDesign original = testsupport::loadExample("5EL6M.INP");
  EXPECT_EQ(back.elementCount, 5);
  EXPECT_EQ(back.unitCode, "M");
  for (int e = 1; e <= 5; ++e) {
    for (const engine::DesignColumn column : engine::designColumns) {
      // The first element is the one the others are spaced from, so its spacing is left out. The
      // rest is compared as text, which also catches a figure that comes back equal in value but
      // with other digits.
      if (e == 1 && column == engine::DesignColumn::spacing) continue;
      EXPECT_EQ(back.text(e, column), original.design.text(e, column)) << static_cast<int>(column) << "," << e;
    }
  }
  // A feet and inches design comes back in metres, on the same wires.
  const ProgramRun feet =
      runLobecad({"export", example("3EL20M.INP"), "--nec", "--start", "14", "--step", ".05"}, dir.path());
  ASSERT_EQ(feet.exitCode, 0) << feet.err;
  // No --points was given, so the 20 is the default count, and the typed .05 is written as 0.05.
  EXPECT_NE(feet.out.find("\nFR 0 20 0 0 14 0.05\n"), std::string::npos);
  // The deck goes in through standard input, and with no -o the design comes out on standard
  // output.
  const ProgramRun metres = runLobecad({"import", "-"}, dir.path(), feet.out);
  ASSERT_EQ(metres.exitCode, 0) << metres.err;
  engine::DesignTable inMetres;
  formats::readDesignFile(metres.out, inMetres);
  ASSERT_TRUE(inMetres.applyUnitCode());
  engine::ElementGeometry g;
  inMetres.toGeometry(g);
  const testsupport::ExampleDesign e = testsupport::loadExample("3EL20M.INP");
  // The deck holds the typed values times the exact factors, without the
  // digits that the engine's single-precision factors add.
  const auto typed = [&e](engine::DesignColumn column, int el) { return std::stod(e.design.text(el, column)); };
  for (int el = 1; el <= 3; ++el) {
    // Lengths are typed in feet and the geometry holds half of them in metres: 34 ft would give 34
    // * 0.3048 / 2 = 5.1816. Diameters are in inches, hence the other factor below.
    EXPECT_DOUBLE_EQ(g.halfLength[el], typed(engine::DesignColumn::length, el) * 0.3048 / 2);
    if (el > 1) {
      // Each position is the element's own spacing with no running sum, so spacings count from the
      // first element and not from the one before.
      EXPECT_DOUBLE_EQ(g.position[el], typed(engine::DesignColumn::spacing, el) * 0.3048);
    }
    EXPECT_DOUBLE_EQ(g.radius[el], typed(engine::DesignColumn::diameter, el) * 0.0254 / 2);
    // The engine's own geometry carries its single-precision factors, so it agrees only to 1e-7
    // where the exact products agree to the last digits.
    EXPECT_NEAR(g.halfLength[el], e.geometry.halfLength[el], 1e-7);
  }
  // A long run of zeros would betray floating-point residue in the deck, such as 5.181600000000001
  // for 5.1816.
  EXPECT_EQ(feet.out.find("0000000"), std::string::npos) << feet.out;

  if (nec2cInstalled()) {
    // The deck loads in nec2c as written.
    const std::string command = "cd '" + dir.path().string() + "' && nec2c -i 5EL6M.nec -o 5EL6M.out >/dev/null 2>&1";
    EXPECT_EQ(::system(command.c_str()), 0);
    EXPECT_NE(testsupport::fileBytes(dir.path() / "5EL6M.out").find("ANTENNA INPUT PARAMETERS"), std::string::npos);
  }
}

TEST_F(NecCommands, CompareShowsBothModelsAgainstNec2) {
  if (!nec2cInstalled()) GTEST_SKIP() << "nec2c is not installed (scripts/install-deps.sh test installs it)";
  const ProgramRun run = runLobecad({"compare", example("5EL6M.INP"), "-f", "50.15", "--format", "json"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json doc = Json::parse(run.out);
  const testsupport::ExampleDesign e = testsupport::loadExample("5EL6M.INP");
  const engine::Analysis emf = engine::analyseDesign(e.geometry, 5, 50.15);
  const engine::Analysis mom = engine::analyseModel({}, e.geometry, 5, 50.15);
  ASSERT_EQ(doc["models"].size(), 2u);
  EXPECT_EQ(doc["models"][0]["model"], "mom");
  EXPECT_EQ(doc["models"][1]["model"], "emf");
  EXPECT_NEAR(doc["emf"]["gain_dbi"].get<double>(), emf.gainDbi, 1e-9);
  EXPECT_EQ(doc["emf"]["resistance_ohm"].get<double>(), emf.feedResistance);
  EXPECT_EQ(doc["mom"]["resistance_ohm"].get<double>(), mom.feedResistance);
  // The default count for this design is odd, which leaves a middle segment for the feed; an even
  // --segments is refused, as the failure table below shows for export.
  EXPECT_EQ(doc["nec2_segments"]["driven_element"], 41);
  EXPECT_EQ(doc["nec2_segments"]["extended_kernel"], false);
  // Short beams: the models agree with NEC-2 on the gain to a few tenths of a dB.
  for (const char* model : {"mom", "emf"}) {
    SCOPED_TRACE(model);
    EXPECT_NEAR(doc["nec2"]["gain_dbi"].get<double>(), doc[model]["gain_dbi"].get<double>(), 0.5);
    // The difference is the model minus NEC-2, so a positive figure means the model gives more
    // gain.
    EXPECT_NEAR(doc["difference"][model]["gain_dbi"].get<double>(),
                doc[model]["gain_dbi"].get<double>() - doc["nec2"]["gain_dbi"].get<double>(), 1e-12);
  }
  EXPECT_GT(doc["nec2"]["e_plane_beamwidth_deg"].get<double>(), 40);

  const ProgramRun text = runLobecad({"compare", example("5EL6M.INP"), "-f", "50.15", "--segments", "21"}, dir.path());
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("21 segments on the driven element"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("NEC-2       mom       emf  mom - NEC-2  emf - NEC-2"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("VSWR (50 ohms)"), std::string::npos);
  EXPECT_EQ(text.out.find("extended thin-wire kernel"), std::string::npos);
  const ProgramRun csv =
      runLobecad({"compare", example("5EL6M.INP"), "-f", "50.15", "--z0", "75", "--format", "csv"}, dir.path());
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  // A heading and 8 quantities; the band test below counts on the same 8 for each frequency.
  EXPECT_EQ(linesOf(csv.out).size(), 9u);
  EXPECT_EQ(linesOf(csv.out)[0], "quantity,nec2,mom,emf,mom_difference,emf_difference");

  // One model alone.
  const ProgramRun one =
      runLobecad({"compare", example("5EL6M.INP"), "-f", "50.15", "--model", "EMF", "--format", "csv"}, dir.path());
  ASSERT_EQ(one.exitCode, 0) << one.err;
  EXPECT_EQ(linesOf(one.out)[0], "quantity,nec2,emf,emf_difference");
}

TEST_F(NecCommands, CompareAcrossABandIsOneNec2cRunOfEveryPoint) {
  if (!nec2cInstalled()) GTEST_SKIP() << "nec2c is not installed (scripts/install-deps.sh test installs it)";
  const ProgramRun run = runLobecad(
      {"compare", example("3EL20M.INP"), "--band", "14:14.35", "--points", "3", "--format", "json"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json doc = Json::parse(run.out);
  EXPECT_EQ(doc["band"]["points"], 3);
  ASSERT_EQ(doc["points"].size(), 3u);
  const testsupport::ExampleDesign e = testsupport::loadExample("3EL20M.INP");
  double lastNecGain = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const Json& p = doc["points"][k];
    // Three points from 14 to 14.35 MHz lie (14.35 - 14) / 2 = 0.175 apart.
    const double f = 14 + 0.175 * static_cast<double>(k);
    EXPECT_NEAR(p["frequency_mhz"].get<double>(), f, 1e-12);
    EXPECT_EQ(p["emf"]["resistance_ohm"].get<double>(), engine::analyseDesign(e.geometry, 3, f).feedResistance);
    // NEC-2's own figures at each frequency, both planes read.
    EXPECT_NE(p["nec2"]["gain_dbi"].get<double>(), lastNecGain);
    EXPECT_FALSE(p["nec2"]["h_plane_beamwidth_deg"].is_null());
    lastNecGain = p["nec2"]["gain_dbi"].get<double>();
  }

  const ProgramRun text =
      runLobecad({"compare", example("3EL20M.INP"), "--band", "14:14.35", "--points", "3"}, dir.path());
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("14.000 to 14.350 MHz, 3 points, in free space."), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\n  14.175 "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Largest mom - NEC-2: gain "), std::string::npos) << text.out;
  const ProgramRun csv = runLobecad(
      {"compare", example("3EL20M.INP"), "--band", "14:14.35", "--points", "3", "--format", "csv"}, dir.path());
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  EXPECT_EQ(linesOf(csv.out).size(), 1u + 3 * 8);
  EXPECT_EQ(linesOf(csv.out)[0], "frequency_mhz,quantity,nec2,mom,emf,mom_difference,emf_difference");

  // Elements cut finer than 8 radii: the extended kernel, and the table says so.
  const ProgramRun fine =
      runLobecad({"compare", example("3EL20M.INP"), "-f", "14.175", "--segments", "151"}, dir.path());
  ASSERT_EQ(fine.exitCode, 0) << fine.err;
  EXPECT_NE(fine.out.find("with the extended thin-wire kernel (EK): a segment is shorter than 8 radii."),
            std::string::npos)
      << fine.out;
}

TEST_F(NecCommands, ABandAnsweredForOtherFrequenciesIsRefused) {
  if (!nec2cInstalled()) GTEST_SKIP() << "nec2c is not installed (scripts/install-deps.sh test installs it)";
  // A real answer for one frequency, which a stand-in nec2c gives to every deck.
  ASSERT_EQ(
      runLobecad({"export", example("3EL20M.INP"), "--nec", "-f", "14.175", "-o", "one.nec"}, dir.path()).exitCode, 0);
  const std::string make = "cd '" + dir.path().string() + "' && nec2c -i one.nec -o one.out >/dev/null 2>&1";
  ASSERT_EQ(::system(make.c_str()), 0);
  std::filesystem::create_directory(dir.path() / "bin");
  const auto fake = dir.path() / "bin" / "nec2c";
  // The script looks for the argument behind -o and copies the stored answer there, whatever deck
  // it was given.
  testsupport::writeFileBytes(fake,
                              "#!/bin/sh\n"
                              "while [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=$2; shift; done\n"
                              "cp '" +
                                  (dir.path() / "one.out").string() + "' \"$out\"\n");
  ::chmod(fake.c_str(), 0755);
  const ScopedPath fakeOnly((dir.path() / "bin").string() + ":/usr/bin:/bin");
  const ProgramRun band =
      runLobecad({"compare", example("3EL20M.INP"), "--band", "14:14.35", "--points", "3"}, dir.path());
  EXPECT_EQ(band.exitCode, 4);
  EXPECT_EQ(band.out, "");
  // The stored answer is for 14.175 MHz and the band's first point is 14 MHz, so the mismatch
  // shows at once.
  EXPECT_EQ(band.err, "lobecad: nec2c: nec2c answered for 14.175 MHz where the deck asks for 14 MHz\n");
}

TEST_F(NecCommands, FailuresAreOneLineAndTheirExitCode) {
  testsupport::writeFileBytes(dir.path() / "ARC.nec", "CM arc\nGW 1 11 0 -1 0 0 1 0 .01\nGA 2 11 1 0 180 .01\nEN\n");
  testsupport::writeFileBytes(dir.path() / "old.INP", "keep\n");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::string line;
  };
  // An empty line field accepts whatever single line is printed. The existing-design row uses the
  // deck that is refused with 2 elsewhere, so its exit code of 1 shows that the output name is
  // checked before the deck is judged. The sweep row runs 1, 0, -1 MHz, and its message names the
  // last of these.
  const std::vector<Case> cases{
      {"refused card",
       {"import", "ARC.nec", "-o", "OUT.INP"},
       2,
       "lobecad: ARC.nec: line 3: GA: an arc is not a straight element"},
      {"missing deck", {"import", "NONE.nec"}, 2, "lobecad: NONE.nec: file not found (error 53)"},
      {"existing design",
       {"import", "ARC.nec", "-o", "old.INP"},
       1,
       "lobecad: old.INP: exists already; --force writes over it"},
      {"no --nec",
       {"export", example("5EL6M.INP"), "-f", "50"},
       1,
       "lobecad: export: --nec is required; see lobecad export --help"},
      {"no frequency", {"export", example("5EL6M.INP"), "--nec"}, 1, ""},
      {"both frequencies",
       {"export", example("5EL6M.INP"), "--nec", "-f", "50", "--start", "50", "--step", "1"},
       1,
       ""},
      {"even segments", {"export", example("5EL6M.INP"), "--nec", "-f", "50", "--segments", "20"}, 1, ""},
      {"sweep to zero",
       {"export", example("5EL6M.INP"), "--nec", "--start", "1", "--step", "-1", "--points", "3"},
       1,
       "lobecad: --step: the sweep falls to -1.000 MHz; frequencies must stay above 0"},
      {"pattern step", {"pattern", example("5EL6M.INP"), "-f", "50", "--step", "0"}, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = runLobecad(c.args, dir.path());
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
    if (!c.line.empty()) {
      EXPECT_EQ(run.err, c.line + "\n");
    }
  }
  EXPECT_EQ(testsupport::fileBytes(dir.path() / "old.INP"), "keep\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "OUT.INP"));

  {
    // This folder is never created, so the search for nec2c finds nothing; that has an exit code
    // of its own, 5, apart from the 4 of a run that fails.
    const ScopedPath empty((dir.path() / "nothing").string());
    const ProgramRun missing = runLobecad({"compare", example("5EL6M.INP"), "-f", "50.15"}, dir.path());
    EXPECT_EQ(missing.exitCode, 5);
    EXPECT_EQ(missing.err,
              "lobecad: nec2c: nec2c is not installed; install the Debian package with: sudo apt-get install nec2c\n");
  }
  std::filesystem::create_directory(dir.path() / "bin");
  const auto fake = dir.path() / "bin" / "nec2c";
  testsupport::writeFileBytes(fake, "#!/bin/sh\necho 'NUMBER OF WIRE SEGMENTS EXCEEDS LIMIT' >&2\nexit 1\n");
  ::chmod(fake.c_str(), 0755);
  {
    const ScopedPath fakeOnly((dir.path() / "bin").string());
    const ProgramRun failed = runLobecad({"compare", example("5EL6M.INP"), "-f", "50.15"}, dir.path());
    EXPECT_EQ(failed.exitCode, 4);
    EXPECT_EQ(failed.err, "lobecad: nec2c: nec2c failed (exit status 1): NUMBER OF WIRE SEGMENTS EXCEEDS LIMIT\n");
  }
  // Now nec2c succeeds but its output makes no sense, so the fault has to be found in the
  // contents. The script ignores its arguments, so yagi.out in its working folder must be the file
  // compare reads. The execute permission set above is relied on again.
  testsupport::writeFileBytes(fake, "#!/bin/sh\necho 'something else entirely' > yagi.out\n");
  {
    const ScopedPath fakeOnly((dir.path() / "bin").string());
    const ProgramRun odd = runLobecad({"compare", example("5EL6M.INP"), "-f", "50.15"}, dir.path());
    EXPECT_EQ(odd.exitCode, 4);
    EXPECT_EQ(odd.err, "lobecad: nec2c: nec2c printed no frequency\n");
  }
}

}  // namespace
}  // namespace lobecad::cli::testing
