// The central error handler's messages and resume points.
#include <filesystem>
#include <string>

#include "flow/error_handler.h"
#include "flow_fixture.h"

namespace lobecad::flow::test {
namespace {

// handleRuntimeError is called directly with a code and a second number, and returns the point
// where the program resumes. What stood on the screen during its timed wait is read from
// clock.shots, because the live screen has been redrawn by the time it returns.
class ErrorHandlerTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    state.colors = {fg, bg};
  }
};

TEST_F(ErrorHandlerTest, MessagesByCode) {
  struct Case {
    int code;
    std::string message;
  };
  // Codes 62, 11 and 70 share one general message. Code 53 is not in this list; the tests below
  // show that it leads to a directory change.
  for (const Case& c : {Case{75, " Path/File access error "}, Case{76, " Path not found "}, Case{64, " Bad file name "},
                        Case{52, " Bad file name or number "}, Case{71, " Disk not ready "},
                        Case{57, " Device I/O error "}, Case{68, " Device unavailable "},
                        Case{59, " Bad element count in design file "}, Case{62, " Something is screwed up! "},
                        Case{11, " Something is screwed up! "}, Case{70, " Something is screwed up! "}}) {
    EXPECT_EQ(errorMessage(c.code), c.message) << c.code;
  }
}

TEST_F(ErrorHandlerTest, PathNotFoundIsCentredOnRowTwentyTwoInGreyOnBlack) {
  EXPECT_EQ(handleRuntimeError(session, core::RuntimeError(76, 412)), FlowPoint::loadStep);
  ASSERT_EQ(clock.shots.size(), 1u);
  const auto& shot = clock.shots.front();
  // The text without the numbers is 16 wide, and (80 - 16) / 2 gives column 32. The code and the
  // second number follow it and do not count for the centring.
  const std::string line = " Path not found  76  412 ";
  EXPECT_EQ(text(shot, 22, 32, static_cast<int>(line.size())), line);
  // The message uses plain 0x07, not the session's 14 on 1.
  EXPECT_TRUE(attrs(shot, 22, 32, static_cast<int>(line.size()), 0x07));
  EXPECT_EQ(text(shot, 22, 31, 1), " ");
  EXPECT_EQ(beeps(), 1);
  EXPECT_GE(clock.elapsed(), 2.0);
  // Then a cleared screen with the status bar and the " LOAD FILE" title.
  EXPECT_EQ(text(22, 2, 78), std::string(78, ' '));
  EXPECT_EQ(text(1, 3, 10), " LOAD FILE");
  EXPECT_EQ(text(25, 2, 19), " LOBECAD 1.02  3/90");
}

TEST_F(ErrorHandlerTest, ResumesAtTheMainMenuWhenTheDesignHasAFileName) {
  // A file name makes the difference here: without one, the test above resumes at the load step.
  state.files.fileName = "TEST.INP";
  state.optimizer.goal = state::OptimizerGoal::forwardGain;
  state.optimizer.dimension = state::OptimizerDimension::spacing;
  EXPECT_EQ(handleRuntimeError(session, core::RuntimeError(11, 140)), FlowPoint::mainMenu);
  EXPECT_NE(text(clock.shots.front(), 22, 1, 80).find(" Something is screwed up!  11  140 "), std::string::npos);
  // An interrupted optimizer run does not resume.
  EXPECT_EQ(state.optimizer.goal, state::OptimizerGoal::none);
  EXPECT_EQ(state.optimizer.dimension, state::OptimizerDimension::none);
}

TEST_F(ErrorHandlerTest, NoDesignFilesOffersADirectoryChange) {
  type("\x1b");
  // Escape declines the change, and with no file name set the program restarts.
  EXPECT_EQ(handleRuntimeError(session, core::RuntimeError(53, 420)), FlowPoint::restart);
  ASSERT_FALSE(clock.shots.empty());
  const std::string notice = " No BEAMDAT files in this sub-directory... ";
  EXPECT_EQ(text(clock.shots.front(), 22, 28, static_cast<int>(notice.size())), notice);
  EXPECT_TRUE(attrs(clock.shots.front(), 22, 28, static_cast<int>(notice.size()), reversed));
  EXPECT_EQ(text(22, 2, 78), std::string(78, ' '));
}

TEST_F(ErrorHandlerTest, NoDesignFilesResumesAtTheLoadStepAfterAChange) {
  std::filesystem::create_directory(dir.path() / "OTHER");
  // The temporary directory acts as the root of drive C:, so the leading backslash reaches the
  // directory just made.
  type("\\OTHER\r");
  EXPECT_EQ(handleRuntimeError(session, core::RuntimeError(53, 420)), FlowPoint::loadStep);
  EXPECT_EQ(state.files.currentDirectory, "C:\\OTHER");
  // Escape with a design file name set goes to the picker too.
  state.files.fileName = "TEST.INP";
  type("\x1b");
  EXPECT_EQ(handleRuntimeError(session, core::RuntimeError(53, 420)), FlowPoint::loadStep);
}

TEST_F(ErrorHandlerTest, FailureInsideTheHandlerIsShownAndRestarts) {
  // The directory does not exist, so changing to it fails while the first error is still being
  // handled.
  type("\\NOWHERE\r");
  EXPECT_EQ(handleRuntimeError(session, core::RuntimeError(53, 420)), FlowPoint::restart);
  // The first wait shows the missing-files notice and the second the new error. The current
  // directory stays at the root.
  ASSERT_EQ(clock.shots.size(), 2u);
  // Eighteen characters take in the 16 of the message, a blank and the first digit of the code.
  EXPECT_EQ(text(clock.shots.back(), 22, 32, 18), " Path not found  7");
  EXPECT_EQ(state.files.currentDirectory, "C:\\");
}

}  // namespace
}  // namespace lobecad::flow::test
