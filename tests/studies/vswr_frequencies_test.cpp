/*
 * Drives the prompts for the maximizing, lower and upper VSWR frequencies with scripted keys. Keys
 * are queued before the run, one Enter for each prompt to be answered, and the run consumes them
 * in order. The tests then compare the returned flow point, the stored frequencies and screen rows
 * 3 to 5. State and screen persist between runs within one test, which some cases rely on.
 */
#include "studies/vswr_frequencies.h"

#include "study_fixture.h"

namespace lobecad::studies {
namespace {

using state::FlowPoint;

class VswrFrequencies : public testing::StudyTest {
 protected:
  double& maximizing() { return st.frequencySet.maximizingFrequency; }
  double& lower() { return st.frequencySet.lowerVswrFrequency; }
  double& upper() { return st.frequencySet.upperVswrFrequency; }
};

TEST_F(VswrFrequencies, FreshStartProposesTheBandAndKeepsItWithEnter) {
  type("14.2\r\r\r");
  EXPECT_EQ(runVswrFrequencies(s), FlowPoint::maximizeScreen);
  EXPECT_EQ(cols(1, 3, 23), " Set VSWR Frequencies");
  EXPECT_EQ(cols(3, 3, 38), "Maximizing Frequency (mHz)    14.200");
  EXPECT_EQ(cols(4, 3, 38), "Lower VSWR Frequency (mHz)    14.000");
  EXPECT_EQ(cols(5, 3, 38), "Upper VSWR Frequency (mHz)    14.350");
  EXPECT_EQ(lower(), 14);
  // The default is a single-precision 14.35 widened to double, so an exact comparison needs these
  // digits; the increment below is 0.025 in the same way.
  EXPECT_EQ(upper(), 14.350000381469727);
  EXPECT_EQ(st.sweep.increment, 0.02500000037252903);
}

TEST_F(VswrFrequencies, DefaultsOutsideTheMaximizingFrequencyAreKeptUntested) {
  struct Case {
    const char* typed;
    double lower, upper;
  };
  // 18.1 lies below its proposed lower limit and 29.85 above its proposed upper one, yet Enter
  // accepts both pairs.
  const Case cases[] = {{"18.1\r\r\r", 18.299999237060547, 18.399999618530273},
                        {"29.85\r\r\r", 29, 29.700000762939453}};
  for (const Case& c : cases) {
    // A zero lower limit makes the second case propose defaults again, even though the upper limit
    // still holds 18.4 from the first.
    lower() = 0;
    type(c.typed);
    EXPECT_EQ(runVswrFrequencies(s), FlowPoint::maximizeScreen) << c.typed;
    EXPECT_EQ(lower(), c.lower) << c.typed;
    EXPECT_EQ(upper(), c.upper) << c.typed;
  }
}

TEST_F(VswrFrequencies, LimitsAlreadySetAreNotReplacedByDefaults) {
  type("14.2\r\r\r");
  runVswrFrequencies(s);
  // The second run finds 14 and 14.35 stored, so Enter keeps them although 21.2 lies outside.
  type("21.2\r\r\r");
  EXPECT_EQ(runVswrFrequencies(s), FlowPoint::maximizeScreen);
  EXPECT_EQ(maximizing(), 21.2);
  EXPECT_EQ(lower(), 14);
  EXPECT_EQ(upper(), 14.350000381469727);
  EXPECT_EQ(cols(3, 31, 38), "  21.200");
}

TEST_F(VswrFrequencies, RefusedLowerValueOpensEmptyAndStaysStored) {
  // 14.3 is above the maximizing 14.2, so the lower prompt opens a second time.
  type("14.2\r14.3\r");
  type("\r\r");  // Enter keeps the refused 14.3, then the upper default
  EXPECT_EQ(runVswrFrequencies(s), FlowPoint::maximizeScreen);
  EXPECT_EQ(lower(), 14.3);
  EXPECT_EQ(hp.sound.beepCount(), 0);
  EXPECT_EQ(cols(4, 31, 38), "  14.300");
}

TEST_F(VswrFrequencies, RefusedUpperValueBecomesZero) {
  // 14.1 is below the maximizing 14.2 and is refused; the last Enter then accepts the zero that
  // replaced it.
  type("14.2\r\r14.1\r\r");
  EXPECT_EQ(runVswrFrequencies(s), FlowPoint::maximizeScreen);
  EXPECT_EQ(upper(), 0);
  EXPECT_EQ(cols(5, 31, 38), "   0.000");
  EXPECT_EQ(hp.sound.beepCount(), 0);
}

TEST_F(VswrFrequencies, EnterWithoutAMaximizingFrequencyAsksAgain) {
  type("\r");
  type("0.3\r\r\r");
  EXPECT_EQ(runVswrFrequencies(s), FlowPoint::maximizeScreen);
  EXPECT_EQ(maximizing(), 0.3);
  EXPECT_EQ(lower(), 0);
  EXPECT_EQ(upper(), 1);
}

TEST_F(VswrFrequencies, EscapeStepsBackOnePromptAtATime) {
  // Upper -> lower -> maximizing -> the method menu, frequencies untouched.
  type("14.2\r\r");
  escape();
  escape();
  escape();
  EXPECT_EQ(runVswrFrequencies(s), FlowPoint::maximizeMethodMenu);
  EXPECT_EQ(maximizing(), 14.2);
  EXPECT_EQ(lower(), 14);
  EXPECT_EQ(upper(), 14.350000381469727);
  // Stepping back blanks the rows of the later prompts, but their stored values remain.
  EXPECT_EQ(cols(4, 2, 79), std::string(78, ' '));
  EXPECT_EQ(cols(5, 2, 79), std::string(78, ' '));
}

TEST_F(VswrFrequencies, PromptsOverTheCurrentScreen) {
  hp.screen.locate(10, 5);
  hp.screen.print("kept");
  maximizing() = 7;
  // A lower limit equal to the maximizing frequency is accepted.
  lower() = 7;
  upper() = 7.3;
  type("\r\r\r");
  EXPECT_EQ(runVswrFrequencyPrompts(s), FlowPoint::maximizeScreen);
  EXPECT_EQ(cols(10, 5, 8), "kept");
  EXPECT_EQ(cols(4, 31, 38), "   7.000");
  EXPECT_EQ(cols(5, 31, 38), "   7.300");
}

TEST_F(VswrFrequencies, AfterARunTheScreenGoesStraightOn) {
  st.optimizer.hasRun = true;
  st.optimizer.goal = state::OptimizerGoal::forwardGain;
  st.optimizer.dimension = state::OptimizerDimension::spacing;
  // No keys are queued, so this run has to finish without an answer from the keyboard.
  EXPECT_EQ(runVswrFrequencies(s), FlowPoint::maximizeScreen);
  EXPECT_EQ(st.optimizer.goal, state::OptimizerGoal::none);
  EXPECT_EQ(st.optimizer.dimension, state::OptimizerDimension::none);
  EXPECT_EQ(hp.keyboard.pending(), 0u);
}

}  // namespace
}  // namespace lobecad::studies
