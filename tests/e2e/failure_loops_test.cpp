// Failures that would come back on their own: a blinking configured
// foreground, and resume points that fail again before any key. The program
// stays usable or ends with a message, and never loops without the user.
#include <stdexcept>
#include <string>

#include "road_fixture.h"

namespace lobecad::e2e {
namespace {

// More flow points than any of these roads needs: a loop, not a road.
constexpr int loopLimit = 60;

struct Looping : std::runtime_error {
  Looping() : std::runtime_error("the program looped without the user") {}
};

class FailureLoopTest : public RoadTest {
 protected:
  // Runs the road; fails the test instead of hanging when it loops.
  bool runGuarded(const std::function<void(state::FlowPoint)>& each = {}) {
    int points = 0;
    try {
      flow::runProgram(session, [&](state::FlowPoint p) {
        if (++points > loopLimit) throw Looping();
        if (each) each(p);
      });
      return true;
    } catch (const platform::KeyScriptExhausted&) {
      return false;
    }
  }
};

struct BlinkCase {
  std::string file;
  int fg;
};

class BlinkingForegroundTest : public FailureLoopTest, public ::testing::WithParamInterface<BlinkCase> {};

TEST_P(BlinkingForegroundTest, ShowsTheStartScreenWithSteadyReverseVideo) {
  writeFile("KOLRZ.SCR", GetParam().file);
  bool ended = true;
  ASSERT_NO_THROW(ended = runGuarded());
  EXPECT_FALSE(ended);  // waiting at the start menu
  const int fg = GetParam().fg;
  EXPECT_EQ(state.colors.fg, fg);
  EXPECT_EQ(hp.sound.beepCount(), 0) << "no failure was shown";
  EXPECT_NE(hp.screen.rowText(1).find("Welcome to LOBECAD"), std::string::npos);
  const int bg = state.colors.bg;
  // Normal text blinks; the bars show the background colour on the
  // foreground's, steady.
  EXPECT_EQ(hp.screen.attrAt(2, 40), 0x80 | (bg << 4) | (fg & 15));
  EXPECT_EQ(hp.screen.attrAt(1, 1), ((fg & 7) << 4) | bg);
  EXPECT_EQ(hp.screen.attrAt(25, 1), ((fg & 7) << 4) | bg);
}

INSTANTIATE_TEST_SUITE_P(Files, BlinkingForegroundTest,
                         ::testing::Values(BlinkCase{"20\r\n1\r\n0\r\n0\r\n0\r\n", 20},
                                           BlinkCase{"15.5,1,0,0,0\r\n", 16}, BlinkCase{"31,4,0,0,0\r\n", 31}));

TEST_F(FailureLoopTest, AStartScreenThatFailsAgainGetsTheBuiltInColours) {
  bool spoiled = false;
  type("\x1bY");
  bool ended = false;
  ASSERT_NO_THROW(ended = runGuarded([&](state::FlowPoint p) {
                    // Colours the text screen refuses, once: every resume point fails with them.
                    if (p == state::FlowPoint::restart && !spoiled) {
                      state.colors = {40, 1};
                      spoiled = true;
                    }
                  }));
  EXPECT_TRUE(ended);
  EXPECT_EQ(state.colors.fg, 14);
  EXPECT_EQ(state.colors.bg, 1);
}

TEST_F(FailureLoopTest, AFailureThatComesBackEverywhereEndsWithItsMessage) {
  type("\x1bY");
  try {
    runGuarded([&](state::FlowPoint p) {
      if (p == state::FlowPoint::restart) state.colors = {40, 1};
    });
    FAIL() << "the program went on";
  } catch (const flow::UnrecoverableFailure& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("Something is screwed up!"), std::string::npos) << what;
    EXPECT_NE(what.find("run-time error 5 at 201"), std::string::npos) << what;
  }
}

TEST_F(FailureLoopTest, ALoadStepThatFailsAgainBeforeAKeyGoesToTheStartScreen) {
  // The current folder's listing fails every time: it is gone.
  type("U");
  bool restartAfterLoad = false;
  bool loadSeen = false;
  ASSERT_NO_THROW(runGuarded([&](state::FlowPoint p) {
    if (p == state::FlowPoint::loadStep && !loadSeen) {
      loadSeen = true;
      std::filesystem::remove_all(work);
    }
    if (p == state::FlowPoint::restart && loadSeen) restartAfterLoad = true;
  }));
  EXPECT_TRUE(restartAfterLoad);
  EXPECT_NE(hp.screen.rowText(1).find("Welcome to LOBECAD"), std::string::npos);
}

}  // namespace
}  // namespace lobecad::e2e
