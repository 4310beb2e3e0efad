// The start menu's Escape, the quit question and the main menu's dispatch.
#include <string>

#include "flow/quit_confirmation.h"
#include "flow/screens.h"
#include "flow_fixture.h"

namespace lobecad::flow::test {
namespace {

// The blanks count: 16 before and 17 after the 45 characters of the question fill the 78 columns
// between the frame's sides.
const std::string question = "                Are you sure you wish to exit LOBECAD ? (Y/N)                 ";

using QuitTest = FlowTest;

TEST_F(QuitTest, QuestionFillsTheStatusBarInReverseVideo) {
  state.files.fileName = "TEST.INP";
  // No key is queued, so the call stops while waiting for the answer and the screen can be checked
  // with the question still on it.
  EXPECT_THROW(runQuitConfirmation(session), platform::KeyScriptExhausted);
  EXPECT_EQ(text(25, 2, 78), question);
  EXPECT_TRUE(attrs(25, 2, 78, reversed));
  EXPECT_EQ(beeps(), 1);
  EXPECT_FALSE(screen.cursorVisible());
}

TEST_F(QuitTest, OnlyYEndsTheProgram) {
  struct Case {
    std::string key;
    bool ends;
  };
  // Anything but Y or y counts as no, Enter and Escape included.
  for (const Case& c :
       {Case{"Y", true}, Case{"y", true}, Case{"N", false}, Case{"x", false}, Case{"\r", false}, Case{"\x1b", false}}) {
    SCOPED_TRACE(c.key);
    state.files.fileName = "TEST.INP";
    // A case that ends the program leaves grey on black behind, so each pass has to set the
    // colours and the screen anew.
    screen.setColors(fg, bg);
    screen.clear();
    type(c.key);
    EXPECT_EQ(runQuitConfirmation(session), c.ends);
    if (c.ends) {
      EXPECT_EQ(screen.foreground(), 7);
      EXPECT_EQ(screen.background(), 0);
      // On the way out all 80 columns are blanked, including the two at the edges that the
      // question left alone.
      EXPECT_EQ(text(25, 1, 80), std::string(80, ' '));
      EXPECT_TRUE(attrs(25, 1, 80, 0x07));
    } else {
      // The status bar is back, with the file name.
      EXPECT_EQ(text(25, 2, 19), " LOBECAD 1.02  3/90");
      EXPECT_EQ(text(25, 60, 14), "File: TEST.INP");
      EXPECT_EQ(screen.foreground(), fg);
    }
  }
}

TEST_F(QuitTest, EscapeInStartMenuThenNoShowsTheStartScreenWithoutFileName) {
  state.files.fileName = "OLD.INP";
  play({
      {"<Escape>", "Are you sure you wish to exit LOBECAD ? (Y/N)"},
      {"n", "Program Options"},
  });
  // The answer n leads to restart again, where the start menu finds no more keys. The stop point
  // newDesign is never reached, so run() returns restart.
  EXPECT_EQ(run(FlowPoint::restart, FlowPoint::newDesign), FlowPoint::restart);
  EXPECT_TRUE(stepsShown());
  EXPECT_TRUE(keysRanOut);  // in the start menu again
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(text(1, 3, 19), " Welcome to LOBECAD");
  EXPECT_EQ(text(10, 33, 15), "Program Options");
  EXPECT_EQ(text(25, 2, 19), " LOBECAD 1.02  3/90");
  EXPECT_EQ(text(25, 60, 5), "     ");
  // Restarting forgets the design's name, which is why the status bar is blank at column 60.
  EXPECT_TRUE(state.files.fileName.empty());
}

TEST_F(QuitTest, StartMenuEscapeThenYEnds) {
  type("\x1bY");
  EXPECT_EQ(runFlowPoint(session, FlowPoint::restart), FlowPoint::end);
}

TEST_F(QuitTest, QuitFromMainMenuWithNReturnsToTheMenu) {
  state.files.fileName = "TEST.INP";
  // Q needs no Enter; the N after it goes straight to the quit question.
  type("QN");
  EXPECT_EQ(runFlowPoint(session, FlowPoint::mainMenu), FlowPoint::mainMenu);
  EXPECT_EQ(text(25, 2, 19), " LOBECAD 1.02  3/90");
  EXPECT_EQ(text(25, 60, 14), "File: TEST.INP");
  EXPECT_TRUE(attrs(25, 2, 78, reversed));
}

using MainMenuTest = FlowTest;

TEST_F(MainMenuTest, HotKeysChooseAtOnce) {
  struct Case {
    std::string key;
    FlowPoint next;
  };
  // G and g lead to the same point, and Escape does the same as Change Design.
  for (const Case& c : {Case{"C", FlowPoint::tableEditor}, Case{"S", FlowPoint::saveDesign},
                        Case{"G", FlowPoint::sweep}, Case{"g", FlowPoint::sweep}, Case{"M", FlowPoint::vswrFrequencies},
                        Case{"R", FlowPoint::restart}, Case{"\x1b", FlowPoint::tableEditor}}) {
    SCOPED_TRACE(c.key);
    type(c.key);
    EXPECT_EQ(runFlowPoint(session, FlowPoint::mainMenu), c.next);
    // Nothing is left in the queue, so one key was enough and it was taken.
    EXPECT_EQ(hp.keyboard.pending(), 0u);
  }
}

TEST_F(MainMenuTest, MenuStandsAtTheLowerRight) {
  // With no key to read, the menu is left by the exception after it has been drawn. The next test
  // uses this too, to see what entering the menu changes before a choice is made.
  EXPECT_THROW(runMainMenu(session), platform::KeyScriptExhausted);
  EXPECT_EQ(text(14, 52, 17), "  Select Option  ");
  EXPECT_EQ(text(16, 52, 17), "  Change Design  ");
  EXPECT_EQ(text(21, 52, 17), "  Quit           ");
  EXPECT_FALSE(screen.cursorVisible());
}

TEST_F(MainMenuTest, EntrySetsTheFrequencyTextAndClearsTheReportHeader) {
  state.frequency.referenceFrequency = 14.175;
  state.chart.reportHeader = "MY BEAM";
  EXPECT_THROW(runMainMenu(session), platform::KeyScriptExhausted);
  // The leading blank is part of the text: it holds the place of the sign of a positive number.
  EXPECT_EQ(state.frequency.frequencyText, " 14.175");
  EXPECT_TRUE(state.chart.reportHeader.empty());
}

TEST_F(MainMenuTest, ChangeDesignEndsAnyOptimizerState) {
  // Just the dimension is set beforehand, yet both fields must read none afterwards.
  state.optimizer.dimension = state::OptimizerDimension::length;
  type("C");
  EXPECT_EQ(runFlowPoint(session, FlowPoint::mainMenu), FlowPoint::tableEditor);
  EXPECT_EQ(state.optimizer.dimension, state::OptimizerDimension::none);
  EXPECT_EQ(state.optimizer.goal, state::OptimizerGoal::none);
}

TEST_F(MainMenuTest, EscapeClearsTheScreenAndDrawsTheFrame) {
  // Row 5, column 10 lies inside the frame, so the text can vanish only if the inner area is
  // cleared as well.
  screen.locate(5, 10);
  screen.print("LEFTOVER");
  type("\x1b");
  EXPECT_EQ(runFlowPoint(session, FlowPoint::mainMenu), FlowPoint::tableEditor);
  EXPECT_EQ(text(5, 10, 8), "        ");
  // 179 is 0xB3, the vertical line that forms the sides of the frame in columns 1 and 80.
  EXPECT_EQ(screen.charAt(5, 1), 179);
  EXPECT_EQ(screen.charAt(5, 80), 179);
}

}  // namespace
}  // namespace lobecad::flow::test
