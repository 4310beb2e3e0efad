// The studies run as a program: their figures against the engine's and the
// sweep screen's, in every output form.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>

#include "cli_runner.h"
#include "engine/analysis.h"
#include "engine/line_match.h"
#include "engine/sweep_frequencies.h"
#include "formats/design_file.h"
#include "studies/study_fixture.h"
#include "studies/sweep.h"
#include "support/example_design.h"

namespace lobecad::cli::testing {
namespace {

using Json = nlohmann::json;

double parseNumber(const std::string& text) {
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  EXPECT_EQ(r.ptr, text.data() + text.size()) << text;
  return v;
}

// A row of the sweep screen as the command line words it: MHz for the
// screen's mHz, and the VSWR column headed as the normalized one it is.
std::string inCommandLineWords(std::string screen) {
  if (const auto unit = screen.find("mHz"); unit != std::string::npos) screen.replace(unit, 3, "MHz");
  if (screen.rfind("FREQ (", 0) == 0 && screen.size() >= 4 && screen.compare(screen.size() - 4, 4, "VSWR") == 0)
    screen += "(norm)";
  return screen;
}

std::vector<std::string> csvFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

class StudyCommands : public ::testing::Test {
 protected:
  headless::TempDirectory dir;
};

TEST_F(StudyCommands, AnalyseJsonCarriesTheEnginesFiguresExactly) {
  const ProgramRun run =
      runLobecad({"analyse", example("16EL2M.INP"), "-f", "144.3", "--format", "json", "--z0", "52", "--model", "emf"},
                 dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json j = Json::parse(run.out);
  const testsupport::ExampleDesign d = testsupport::loadExample("16EL2M.INP");
  const engine::Analysis a = engine::analyseDesign(d.geometry, 16, 144.3);
  const engine::LineMatch m = engine::matchAgainstLine(a.feedResistance, a.feedReactance, 52);
  EXPECT_EQ(j["lobecad_version"], "1.02");
  EXPECT_EQ(j["command"], "analyse");
  EXPECT_EQ(j["design"]["element_count"], 16);
  EXPECT_EQ(j["frequency_mhz"].get<double>(), 144.3);
  EXPECT_EQ(j["gain_dbi"].get<double>(), a.gainDbi);
  EXPECT_EQ(j["front_to_back_db"].get<double>(), a.frontToBackDb);
  EXPECT_EQ(j["impedance_ohm"]["r"].get<double>(), a.feedResistance);
  EXPECT_EQ(j["impedance_ohm"]["x"].get<double>(), a.feedReactance);
  EXPECT_EQ(j["impedance_text"], engine::impedanceText(a.feedResistance, a.feedReactance));
  EXPECT_EQ(j["z0_ohm"].get<double>(), 52);
  EXPECT_EQ(j["vswr"].get<double>(), m.vswr);
  EXPECT_EQ(j["return_loss_db"].get<double>(), m.returnLossDb);
  ASSERT_EQ(j["elements"].size(), 16u);
  for (int e = 1; e <= 16; ++e) {
    SCOPED_TRACE("element " + std::to_string(e));
    const Json& el = j["elements"][static_cast<std::size_t>(e - 1)];
    EXPECT_EQ(el["element"], e);
    EXPECT_EQ(el["current_a"]["re"].get<double>(), a.currentReal[e]);
    EXPECT_EQ(el["current_a"]["im"].get<double>(), a.currentImag[e]);
  }
  EXPECT_EQ(j["elements"][0]["role"], "reflector");
  EXPECT_EQ(j["elements"][1]["role"], "driven");
  EXPECT_EQ(j["elements"][2]["role"], "director");
}

TEST_F(StudyCommands, JsonTakesADesignNameThatIsNotUtf8) {
  const std::string latin1 = "caf\xe9.INP";
  testsupport::writeFileBytes(dir.path() / latin1, testsupport::fileBytes(example("3EL20M.INP")));
  const ProgramRun run = runLobecad({"analyse", latin1, "-f", "14.175", "--format", "json"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Json::parse(run.out)["design"]["file"], "caf\xef\xbf\xbd.INP");
}

TEST_F(StudyCommands, AnalyseTextKeepsItsColumnsPastTheNinthDirector) {
  const ProgramRun run = runLobecad({"analyse", example("16EL2M.INP"), "-f", "144.3"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = linesOf(run.out);
  const auto heading = std::find(lines.begin(), lines.end(), "ELEMENT:      CURRENT (A)   PHASE (deg)");
  ASSERT_NE(heading, lines.end()) << run.out;
  ASSERT_EQ(lines.end() - heading, 17);
  // Every row's current at column 16 and its phase ending at column 36.
  for (auto row = heading + 1; row != lines.end(); ++row) {
    SCOPED_TRACE(*row);
    EXPECT_EQ(row->size(), 36u);
    EXPECT_EQ(row->substr(14, 3), "  0");
  }
}

TEST_F(StudyCommands, SweepTextIsTheSweepScreensGoldenTable) {
  // The design of the golden sweep screen, as a file.
  testsupport::writeFileBytes(
      dir.path() / "BEAM3.INP",
      " 3\r\nM\r\n10.729\r\n9.993\r\n9.572\r\n0\r\n4.208\r\n7.363\r\n2.54\r\n2.54\r\n2.54\r\nBEAMDAT "
      "FILE\r\n03-15-1990\r\n");
  const ProgramRun run = runLobecad(
      {"sweep", "BEAM3.INP", "--start", "14", "--step", ".05", "--centre", "14.15", "--model", "emf"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> golden =
      linesOf(testsupport::fileBytes(std::string(LOBECAD_SOURCE_DIR) + "/tests/golden/studies_sweep.txt"));
  const std::vector<std::string> lines = linesOf(run.out);
  ASSERT_EQ(lines.size(), 22u) << run.out;
  for (std::size_t r = 0; r < lines.size(); ++r) {
    SCOPED_TRACE("screen row " + std::to_string(r + 1));
    // The screen's columns 2 to 79: after the 3-byte side bar, before the closing one.
    std::string screen = golden[r].substr(3);
    if (screen.size() >= 3 && screen.compare(screen.size() - 3, 3, "\xE2\x94\x82") == 0)
      screen.resize(screen.size() - 3);
    screen.erase(screen.find_last_not_of(' ') + 1);
    EXPECT_EQ(lines[r], inCommandLineWords(screen));
  }
}

class SweepScreen : public studies::testing::StudyTest {};

TEST_F(SweepScreen, TwentyRowsOfTheExampleEqualTheSweepScreen) {
  const testsupport::ExampleDesign d = testsupport::loadExample("16EL2M.INP");
  st.design = d.design;
  st.geometry = d.geometry;
  st.files.fileName = "16EL2M.INP";
  type("144\r.05\r");
  hp.keyboard.idle(20);
  type("144.3\r");
  ASSERT_EQ(studies::runSweep(s), state::FlowPoint::chartPrompt);

  const ProgramRun run = runLobecad(
      {"sweep", example("16EL2M.INP"), "--start", "144", "--step", "0.05", "--centre", "144.3", "--model", "emf"},
      dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = linesOf(run.out);
  ASSERT_EQ(lines.size(), 22u) << run.out;
  for (int r = 1; r <= 22; ++r) {
    SCOPED_TRACE("screen row " + std::to_string(r));
    std::string screen = cols(r, 2, 79);
    screen.erase(screen.find_last_not_of(' ') + 1);
    EXPECT_EQ(lines[static_cast<std::size_t>(r - 1)], inCommandLineWords(screen));
  }
}

TEST_F(StudyCommands, SweepCsvAndJsonHoldTheSameFullPrecisionPoints) {
  const std::vector<std::string> base{"sweep", example("5EL6M.INP"), "--start", "50",      "--step", "0.1", "--points",
                                      "30",    "--centre",           "50.5",    "--model", "emf"};
  auto csvArgs = base;
  csvArgs.insert(csvArgs.end(), {"--format", "csv"});
  auto jsonArgs = base;
  jsonArgs.insert(jsonArgs.end(), {"--format", "json"});
  const ProgramRun csv = runLobecad(csvArgs, dir.path());
  const ProgramRun json = runLobecad(jsonArgs, dir.path());
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  ASSERT_EQ(json.exitCode, 0) << json.err;

  const Json j = Json::parse(json.out);
  const std::vector<std::string> lines = linesOf(csv.out);
  ASSERT_EQ(lines.size(), 31u);
  const std::vector<std::string> header = csvFields(lines[0]);
  EXPECT_EQ(header, (std::vector<std::string>{"frequency_mhz", "gain_dbi", "front_to_back_db", "resistance_ohm",
                                              "reactance_ohm", "vswr", "return_loss_db", "matched_resistance_ohm",
                                              "matched_reactance_ohm", "vswr_normalized"}));
  ASSERT_EQ(j["points"].size(), 30u);
  EXPECT_EQ(j["centre"]["point"], 6);

  const testsupport::ExampleDesign d = testsupport::loadExample("5EL6M.INP");
  const std::vector<double> frequencies = engine::sweepFrequencies(50, 0.1, 30);
  for (std::size_t k = 0; k < 30; ++k) {
    SCOPED_TRACE("point " + std::to_string(k + 1));
    const std::vector<std::string> f = csvFields(lines[k + 1]);
    ASSERT_EQ(f.size(), header.size());
    const Json& p = j["points"][k];
    const engine::AnalysisResult expected = engine::analysePoint(d.geometry, d.design.elementCount, frequencies[k]);
    EXPECT_EQ(parseNumber(f[0]), expected.frequency);
    EXPECT_EQ(p["frequency_mhz"].get<double>(), expected.frequency);
    EXPECT_EQ(parseNumber(f[1]), expected.forwardGainDbi);
    EXPECT_EQ(p["gain_dbi"].get<double>(), expected.forwardGainDbi);
    EXPECT_EQ(parseNumber(f[2]), p["front_to_back_db"].get<double>());
    EXPECT_EQ(parseNumber(f[3]), expected.feedResistance);
    EXPECT_EQ(parseNumber(f[4]), p["impedance_ohm"]["x"].get<double>());
    EXPECT_EQ(parseNumber(f[5]), p["vswr"].get<double>());
    EXPECT_EQ(parseNumber(f[9]), p["vswr_normalized"].get<double>());
  }
  EXPECT_EQ(j["points"][5]["vswr_normalized"].get<double>(), 1.0);
}

TEST_F(StudyCommands, StandardInputReadsLikeTheFile) {
  const ProgramRun fromFile = runLobecad({"analyse", example("3EL20M.INP"), "-f", "14.175"}, dir.path());
  const ProgramRun fromInput =
      runLobecad({"analyse", "-", "-f", "14.175"}, dir.path(), testsupport::fileBytes(example("3EL20M.INP")));
  ASSERT_EQ(fromInput.exitCode, 0) << fromInput.err;
  // Only the design's name in the title differs.
  const auto a = linesOf(fromFile.out);
  const auto b = linesOf(fromInput.out);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(b[0].rfind("standard input: 3 element Yagi", 0), 0u) << b[0];
  for (std::size_t i = 1; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]);
}

// Whether the process has its own handler for SIGINT yet, from /proc.
bool catchesInterrupt(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
  return false;
}

TEST_F(StudyCommands, CtrlCEndsALongSweepWithThePointsDoneAndExitCodeSix) {
  const auto out = dir.path() / "sweep.csv";
  const auto err = dir.path() / "err";
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (!freopen(out.c_str(), "wb", stdout) || !freopen(err.c_str(), "wb", stderr)) _exit(121);
    // 100 to 150 MHz: every point analyses, so the sweep ends only by the signal or done.
    execl(LOBECAD_BINARY, LOBECAD_BINARY, "sweep", example("20EL2M.INP").c_str(), "--start", "100", "--step", "0.005",
          "--points", "10000", "--format", "csv", static_cast<char*>(nullptr));
    _exit(122);
  }
  // The signal goes once the sweep is listening for it, however slowly the program starts.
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
    kill(child, SIGINT);
    waitpid(child, &status, 0);
  }
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 0) GTEST_SKIP() << "the sweep was done before the signal came";
  EXPECT_EQ(WEXITSTATUS(status), 6);
  const std::vector<std::string> lines = linesOf(testsupport::fileBytes(out));
  ASSERT_GE(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("frequency_mhz,", 0), 0u);
  const std::size_t done = lines.size() - 1;
  EXPECT_LT(done, 10000u);
  EXPECT_EQ(testsupport::fileBytes(err),
            "lobecad: sweep: stopped by the user after " + std::to_string(done) + " of 10000 points\n");
}

}  // namespace
}  // namespace lobecad::cli::testing
