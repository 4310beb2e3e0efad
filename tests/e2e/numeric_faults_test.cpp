// Designs and studies the engine cannot compute, walked through the screens:
// the error handler names the failure on row 22 and resumes where the design's
// file name says, with the design kept; values the screens refuse never get
// that far; a huge but finite result stays readable inside the frame.
#include <optional>
#include <string>

#include "road_fixture.h"
#include "support/file_bytes.h"

namespace lobecad::e2e {
namespace {

// The example with one of its lines (0-based) replaced.
std::string exampleWithLine(const std::string& name, int line, const std::string& text) {
  std::string bytes = testsupport::exampleBytes(name);
  std::size_t begin = 0;
  for (int i = 0; i < line; ++i) begin = bytes.find("\r\n", begin) + 2;
  const std::size_t end = bytes.find("\r\n", begin);
  return bytes.replace(begin, end - begin, text);
}

// 3EL20M.INP: lengths 35.27, 33.37, 32.1 ft at lines 2 to 4, spacings 0, 10.4,
// 20.8 ft at lines 5 to 7, diameters 1 in. at lines 8 to 10.
const std::string example = "3EL20M.INP";
const std::string loadExample = "U\r\x1b";  // pick the one file, leave the table as loaded

std::string textAt(const platform::TextScreen& s, int row, int col, int count) {
  return s.rowText(row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(count));
}

// One road over its own drive C:, with the design file in C:\WORK.
struct CaseRoad : testsupport::HeadlessSession {
  explicit CaseRoad(const std::string& fileBytes) : HeadlessSession("WORK") {
    hp.keyboard.beforeWait = [this] {
      if (hp.graphics.active()) chart = hp.graphics;
    };
    writeFile(example, fileBytes);
  }
  // Keys as typed; '\x01' and a scan code stand for an extended key.
  void feed(const std::string& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == '\x01')
        hp.keyboard.pressExtended(static_cast<unsigned char>(keys[++i]));
      else
        hp.keyboard.type(std::string(1, keys[i]));
    }
  }
  // Runs until the script has no key left; notes the design as the main menu
  // first saw it and the last flow point.
  void run() {
    try {
      flow::runProgram(session, [this](state::FlowPoint p) {
        if (p == state::FlowPoint::mainMenu && !accepted) accepted = state.design;
        if (p == state::FlowPoint::chartPrompt) atChartPrompt = hp.screen;
        last = p;
      });
      ended = true;
    } catch (const platform::KeyScriptExhausted&) {
    }
  }
  bool shownOnRow22(const std::string& fromColumn27) const { return clock.shown(22, fromColumn27, 27); }
  bool anyFailureShown() const { return clock.shown(22, "Something is screwed up!"); }
  std::string text(int row, int col, int count) const { return textAt(hp.screen, row, col, count); }

  std::optional<engine::DesignTable> accepted;
  state::FlowPoint last = state::FlowPoint::startup;
  std::optional<platform::TextScreen> atChartPrompt;  // the sweep table with its VSWR column
  std::optional<platform::GraphicsScreen> chart;      // the canvas as the chart waits for a key
  bool ended = false;
};

struct FailureCase {
  const char* what;
  std::string fileBytes;  // the design file in WORK; empty: the example, and the design is typed
  std::string keys;       // from the start screen to the failure
  std::string message;    // row 22 from column 27: the message, the code, the site
};

// Feet and inches; the director's spacing and the reflector's diameter vary.
std::string typedDesign(const std::string& reflectorDiameter, const std::string& directorSpacing) {
  return "N3\rFY17.5\r" + reflectorDiameter + "\r17\r5\r\r16\r" + directorSpacing + "\r\r";
}

// The optimizer on director 1's spacing (method 3, gain by spacing), at 14.2 MHz
// with the band limits offered.
const std::string maximizeDirectorSpacing = "M14.2\r\r\r\x01P\x01P\r\x01P\r";

TEST(FaultRoad, EngineFailuresAreReportedAndTheDesignIsKept) {
  const FailureCase cases[] = {
      {"two elements at one place, typed", "", typedDesign("", "5") + "G14\r.05\r",
       " Something is screwed up!  11  115 "},
      {"a diameter too thin to tell from zero, typed", "", typedDesign("-.000001", "10.5") + "G14\r.05\r",
       " Something is screwed up!  5  102 "},
      {"a diameter too thin to tell from zero, from the file", exampleWithLine(example, 8, "-.000001"),
       loadExample + "G14\r.05\r", " Something is screwed up!  5  102 "},
      {"a sweep down through 0 MHz, typed", "", typedDesign("", "10.5") + "G.1\r-.05\r",
       " Something is screwed up!  11  103 "},
      {"a sweep down through 0 MHz, from the file", "", loadExample + "G.1\r-.05\r",
       " Something is screwed up!  11  103 "},
      // The first trial of director 1's spacing, 20.8 x 0.96, is where the
      // driven element stands.
      {"the optimizer moves a director onto the driven element", exampleWithLine(example, 6, "19.96800001859665"),
       loadExample + maximizeDirectorSpacing, " Something is screwed up!  11  115 "},
      // An upper VSWR frequency below the maximizing one becomes 0, kept with Enter.
      {"the optimizer analyses at 0 MHz, typed", "", typedDesign("", "10.5") + "M14.2\r\r14.1\r\rG\r",
       " Something is screwed up!  11  103 "},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    CaseRoad road(c.fileBytes.empty() ? testsupport::exampleBytes(example) : c.fileBytes);
    road.feed(c.keys);
    road.run();
    EXPECT_FALSE(road.ended);
    EXPECT_TRUE(road.shownOnRow22(c.message)) << c.message;
    if (c.keys.front() == 'N') {
      // Never saved or loaded: the load step, with the picker over C:\WORK.
      EXPECT_TRUE(road.state.files.fileName.empty());
      EXPECT_EQ(road.last, state::FlowPoint::loadStep);
      EXPECT_NE(road.hp.screen.rowText(1).find("Select from"), std::string::npos) << road.hp.screen.rowText(1);
    } else {
      EXPECT_EQ(road.state.files.fileName, example);
      EXPECT_EQ(road.last, state::FlowPoint::mainMenu);
      EXPECT_EQ(road.text(14, 52, 17), "  Select Option  ");
    }
    ASSERT_TRUE(road.accepted.has_value());
    EXPECT_EQ(road.state.design.elementCount, road.accepted->elementCount);
    EXPECT_TRUE(road.state.design.sameCells(*road.accepted));
    EXPECT_EQ(road.state.optimizer.goal, state::OptimizerGoal::none);
  }
}

TEST(FaultRoad, AfterAFailedTrialTheDesignSweepsAgain) {
  CaseRoad road(exampleWithLine(example, 6, "19.96800001859665"));
  road.feed(loadExample + maximizeDirectorSpacing);
  road.hp.keyboard.idle(100);  // the optimizer's Escape polls find nothing
  road.feed("G14\r.01\r");
  road.hp.keyboard.idle(20);
  road.run();
  EXPECT_EQ(road.state.design.text(3, engine::DesignColumn::spacing), "20.8");
  const int failures = road.clock.timesShown(22, "Something is screwed up!");
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(road.text(22, 3, 27), "Center VSWR Frequency (mHz)");
}

struct RefusalCase {
  const char* what;
  std::string fileBytes;
  std::string keys;
  int row, col;  // where the text stands that asks again
  std::string asking;
  int cursorRow;  // the field that waits
};

TEST(FaultRoad, ValuesTheScreensRefuseNeverReachTheEngine) {
  const RefusalCase cases[] = {
      {"a sweep start of 0", "", typedDesign("", "10.5") + "G0\r", 3, 3, "Starting Frequency (mHz) ? ", 3},
      {"a negative sweep start", "", typedDesign("", "10.5") + "G-14\r", 3, 3, "Starting Frequency (mHz) ? ", 3},
      // The table cannot be left while a cell is 0: the cursor goes to it.
      {"a zero diameter from the file", exampleWithLine(example, 10, "0"), "U\r\x1b", 1, 2, " ELEMENT ", 4},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    CaseRoad road(c.fileBytes.empty() ? testsupport::exampleBytes(example) : c.fileBytes);
    road.feed(c.keys);
    road.run();
    EXPECT_FALSE(road.ended);
    EXPECT_EQ(road.hp.sound.beepCount(), 1);
    EXPECT_FALSE(road.anyFailureShown());
    EXPECT_EQ(road.text(c.row, c.col, static_cast<int>(c.asking.size())), c.asking);
    EXPECT_EQ(road.hp.screen.cursorRow(), c.cursorRow);
  }
}

// No half-length makes sin(k*h) exactly 0: k*h would have to be a multiple of
// pi, which no double is. The nearest a typed design comes: at 31.635408 MHz a
// driven element of 9.44313062 m has k*h equal to the double nearest pi, and
// sin(k*h) = 1.2e-16 makes its impedance about 1D+25 ohms.
TEST(FaultRoad, AFullWaveDrivenElementGivesHugeButReadableResults) {
  CaseRoad road(testsupport::exampleBytes(example));
  road.feed(
      "N3\rMY4.9\r\r9.44313062\r1.9\r\r4.4\r3.3\r\r"
      "G31.635408\r0\r");
  road.hp.keyboard.idle(20);   // the sweep's Escape polls find nothing
  road.feed("31.635408\rYY");  // and the normalized Smith chart
  road.run();
  EXPECT_FALSE(road.ended);
  EXPECT_FALSE(road.anyFailureShown());
  ASSERT_TRUE(road.atChartPrompt.has_value());
  const platform::TextScreen& table = *road.atChartPrompt;
  for (int row = 2; row <= 21; ++row) EXPECT_EQ(textAt(table, row, 45, 19), " 8.94D+33-j2.01D+33") << "row " << row;
  EXPECT_EQ(textAt(table, 22, 2, 78), " The Normalized Radiation Resistance at  31.635 mHz is =%9.3995357792D+33 Ohms");
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(table.charAt(row, 1), 0xB3) << "row " << row;
    EXPECT_EQ(table.charAt(row, 80), 0xB3) << "row " << row;
  }
  // The chart names that resistance before its ohm sign and the date.
  ASSERT_TRUE(road.chart.has_value());
  EXPECT_EQ(road.chart->textRow(25).substr(30),
            "NORMALIZED TO %9.399535779155177D+33\xea"
            "  03-15-1990 ");
}

}  // namespace
}  // namespace lobecad::e2e
