#include "charts/chart_flow.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/headless_session.h"

namespace lobecad::charts {
namespace {

using state::FlowPoint;

class ChartFlowTest : public ::testing::Test, protected testsupport::HeadlessSession {
 protected:
  static constexpr int normal = 0x1E;    // yellow on blue
  static constexpr int reversed = 0x61;  // blue on brown, the bars' colours

  ChartFlowTest() {
    state.chars = ui::buildCharSets();
    state.files.currentDirectory = "C:\\";
    state.files.fileName = "TEST.INP";
    state.sweep.pointCount = 20;
    state.results.referenceRow = 10;
    state.results.normalizedResistance = 30.5;
    for (int k = 1; k <= 20; ++k) {
      engine::AnalysisResult& r = state.results.table.row(k);
      r.frequency = 14 + 0.02 * (k - 1);
      r.feedResistance = 20 + 2 * k;
      r.feedReactance = -30 + 3 * k;
      r.matchedResistance = 20.5 + k;
      r.matchedReactance = 2.0 * (k - 10);
    }
    hp.screen.setColors(14, 1);
    hp.screen.clear();
    hp.screen.locate(3, 3);
    hp.screen.print("the sweep table");
    hp.keyboard.beforeWait = [this] {
      std::vector<std::string> rows;
      for (int r = 1; r <= platform::TextScreen::rows; ++r) rows.push_back(hp.screen.rowText(r));
      texts.push_back(rows);
      canvases.push_back(hp.graphics);
    };
  }
  std::string text(int row, int col, int count) const {
    return hp.screen.rowText(row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(count));
  }
  std::string shotRow(std::size_t shot, int row) const { return texts[shot][static_cast<std::size_t>(row - 1)]; }
  bool shotHas(std::size_t shot, const std::string& what) const {
    for (const std::string& row : texts[shot])
      if (row.find(what) != std::string::npos) return true;
    return false;
  }
  FlowPoint prompt() { return runChartPrompt(session); }
  FlowPoint options() { return runChartOptions(session); }

  std::vector<std::vector<std::string>> texts;     // the text screen's rows at each wait
  std::vector<platform::GraphicsScreen> canvases;  // and the canvas
};

TEST_F(ChartFlowTest, TheQuestionShowsTheLettersReversed) {
  hp.keyboard.type("n");
  EXPECT_EQ(prompt(), FlowPoint::chartOptions);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(shotRow(0, 23).substr(2, 24), "Plot SMITH Chart (Y/N)? ");
}

TEST_F(ChartFlowTest, QuestionColours) {
  hp.keyboard.type("n");
  hp.keyboard.beforeWait = [this] {
    EXPECT_EQ(hp.screen.attrAt(23, 3), normal);
    EXPECT_EQ(hp.screen.attrAt(23, 21), reversed);  // Y
    EXPECT_EQ(hp.screen.attrAt(23, 22), normal);    // /
    EXPECT_EQ(hp.screen.attrAt(23, 23), reversed);  // N
    EXPECT_EQ(hp.screen.attrAt(23, 24), normal);
  };
  prompt();
}

TEST_F(ChartFlowTest, NoChartLeavesTheSweepTableAndOffersTheOptionsOverIt) {
  hp.keyboard.type("N");
  EXPECT_EQ(prompt(), FlowPoint::chartOptions);
  EXPECT_EQ(text(23, 2, 78), std::string(78, ' '));
  EXPECT_FALSE(canvases[0].active());
  hp.keyboard.type("\x1b");
  EXPECT_EQ(options(), FlowPoint::mainMenu);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(shotRow(1, 3).find("the sweep table"), std::string::npos);
  EXPECT_TRUE(shotHas(1, "Options"));
  EXPECT_TRUE(shotHas(1, "  Hard copy  "));
}

TEST_F(ChartFlowTest, AnswersToTheTwoQuestions) {
  struct Case {
    const char* name;
    const char* keys;  // the last key answers the chart's circle prompt
    state::SmithReference reference;
    int beeps;
    const char* caption;
  };
  constexpr auto Fixed = state::SmithReference::fixed;
  constexpr auto Normalized = state::SmithReference::normalized;
  const Case cases[] = {
      {"yes, not normalized", "yn\r", Fixed, 0, "NORMALIZED TO  52.0"},
      {"Enter counts as yes twice", "\r\r\r", Normalized, 0, "NORMALIZED TO  30.5"},
      {"Escape at the first question beeps and asks again", "\x1byY\r", Normalized, 1, "NORMALIZED TO  30.5"},
      {"Escape at the second question asks the first again", "y\x1byn\r", Fixed, 0, "NORMALIZED TO  52.0"},
      {"a refused key beeps", "xyN\r", Fixed, 1, "NORMALIZED TO  52.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    texts.clear();
    canvases.clear();
    hp.sound.signals.clear();
    state.chart.smithReference = c.reference == Fixed ? Normalized : Fixed;
    hp.keyboard.type(c.keys);
    EXPECT_EQ(prompt(), FlowPoint::chartOptions);
    EXPECT_EQ(hp.keyboard.pending(), 0u);
    EXPECT_EQ(state.chart.smithReference, c.reference);
    EXPECT_EQ(hp.sound.beepCount(), c.beeps);
    ASSERT_TRUE(canvases.back().active());
    EXPECT_EQ(canvases.back().textRow(25).substr(30, 19), c.caption);
    // The chart's question row was blanked before the chart.
    EXPECT_EQ(shotRow(texts.size() - 1, 23).substr(1, 78), std::string(78, ' '));
    // Back on the text screen with the frame of " Select Option".
    EXPECT_FALSE(hp.graphics.active());
    EXPECT_EQ(state.chart.screenTitle, " Select Option");
    EXPECT_EQ(text(1, 3, 14), " Select Option");
    EXPECT_NE(hp.row(25).find("File: TEST.INP"), std::string::npos);
    EXPECT_EQ(text(3, 3, 15), std::string(15, ' '));
  }
}

TEST_F(ChartFlowTest, EscapeAtTheFirstQuestionAsksAgainOnTheSameRow) {
  hp.keyboard.type("\x1bn");
  prompt();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(shotRow(1, 23).substr(2, 24), "Plot SMITH Chart (Y/N)? ");
}

TEST_F(ChartFlowTest, TheOptionsMenusThreeExits) {
  struct Case {
    std::vector<platform::Key> keys;
    FlowPoint next;
    bool toMainMenu;
  };
  using platform::Key;
  const Case cases[] = {
      {{Key::plain('\r')}, FlowPoint::sweepRepeat, false},
      {{Key::ext(platform::keys::down), Key::plain('\r')}, FlowPoint::hardCopy, false},
      {{Key::ext(platform::keys::down), Key::ext(platform::keys::down), Key::plain('\r')}, FlowPoint::mainMenu, true},
      {{Key::plain('\x1b')}, FlowPoint::mainMenu, true},
      // Ctrl-Z is neither Escape nor one of the other two: the hard copy.
      {{Key::plain('\x1a')}, FlowPoint::hardCopy, false},
  };
  for (const Case& c : cases) {
    state.chart.screenTitle = " Select Option";
    for (const Key& k : c.keys) hp.keyboard.press(k);
    EXPECT_EQ(options(), c.next);
    EXPECT_EQ(hp.keyboard.pending(), 0u);
    if (c.toMainMenu) {
      EXPECT_EQ(state.chart.screenTitle, " Main Menu");
      EXPECT_EQ(text(1, 3, 10), " Main Menu");
      EXPECT_NE(hp.row(25).find("LOBECAD 1.02"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace lobecad::charts
