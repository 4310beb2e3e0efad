#include "studies/search_step.h"

#include <cmath>

#include "core/number_text.h"
#include "core/picture.h"
#include "core/text_number.h"
#include "study_fixture.h"
#include "ui/screen_routines.h"

namespace lobecad::studies {
namespace {

TEST(Del, StepFactorsOfSingleValuedSizes) {
  using state::OptimizerDimension;
  using state::SearchSteps;
  struct Case {
    SearchSteps steps;
    OptimizerDimension dimension;
    int direction;
    double factor;
  };
  const Case cases[] = {
      {SearchSteps::Coarse, OptimizerDimension::Length, 1, 0.9900000002235174},
      {SearchSteps::Coarse, OptimizerDimension::Spacing, 1, 0.9600000008940697},
      {SearchSteps::Coarse, OptimizerDimension::Length, -1, 1.0099999997764826},
      {SearchSteps::Fine, OptimizerDimension::Length, -1, 1.002000000094995},
      {SearchSteps::Fine, OptimizerDimension::Spacing, 1, 0.9919999996200204},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.steps) * 100 + static_cast<int>(c.dimension) * 10 + c.direction);
    state::OptimizerState o;
    double factor = 0;
    DEL(o, c.steps, c.dimension, c.direction, factor);
    EXPECT_EQ(factor, c.factor);
  }
  // No dimension leaves the factor, but the step sizes are set.
  state::OptimizerState o;
  double factor = 0.5;
  DEL(o, SearchSteps::Fine, OptimizerDimension::None, 1, factor);
  EXPECT_EQ(factor, 0.5);
  EXPECT_EQ(o.spacingStep, 0.00800000037997961);
}

// searchStep on objectives given by the test, the driver's part reduced to
// counting the cycles.
class Search : public testing::StudyTest {
 protected:
  Search() {
    setThreeElementDesign();
    st.optimizer.goal = state::OptimizerGoal::ForwardGain;
    st.optimizer.dimension = state::OptimizerDimension::Length;
    st.optimizer.element = 3;
    st.optimizer.cycle = 1;
    st.optimizer.steps = state::SearchSteps::Coarse;
    st.design.text(3, engine::DesignColumn::length) = "16.5";
    st.frequencySet.lowerVswrFrequency = 14;
    st.frequencySet.maximizingFrequency = 14.2;
    st.frequencySet.upperVswrFrequency = 14.35;
    for (int k = 1; k <= 3; ++k) {
      st.results.table.row(k).impedanceText = " 30.77-j17.12";
      st.results.table.row(k).vswr = k;
    }
  }
  std::string& entry() { return st.design.text(st.optimizer.element, state::tableColumn(st.optimizer.dimension)); }
  double value() { return core::textToNumber(entry()); }
  // One cycle's outcome; true when another cycle follows.
  bool step(double objective) {
    st.results.table.row(2).forwardGainDbi = objective;
    if (searchStep(s) == SearchDecision::Stop) return false;
    ++st.optimizer.cycle;
    return true;
  }
  static constexpr double shrink = 0.9900000002235174;
  static constexpr double grow = 1.0099999997764826;
};

TEST_F(Search, FirstTrialIsOneCoarseStepSmaller) {
  EXPECT_TRUE(step(7.5));
  EXPECT_EQ(entry(), core::numberToText(16.5 * shrink));
  EXPECT_EQ(cols(2, 3, 11), "Dimension");
  EXPECT_EQ(cols(2, 56, 79), "  14.000  14.200  14.350");
  EXPECT_EQ(cols(3, 4, 11), " 16.5000");
  EXPECT_EQ(cols(3, 15, 20), "  7.50");
  EXPECT_EQ(cols(3, 40, 52), " 30.77-j17.12");
  EXPECT_EQ(cols(3, 58, 79), "  1.00    2.00    3.00");
}

TEST_F(Search, SpacingMovesFourTimesFurther) {
  st.optimizer.dimension = state::OptimizerDimension::Spacing;
  st.design.text(3, engine::DesignColumn::spacing) = "10";
  EXPECT_TRUE(step(7.5));
  EXPECT_EQ(entry(), " 9.600000008940697");
}

TEST_F(Search, WorseFirstTrialTurnsToOneStepAboveTheStart) {
  step(7.5);
  const std::string firstTrial = entry();
  EXPECT_TRUE(step(7.4));
  EXPECT_EQ(entry(), core::numberToText(core::textToNumber(firstTrial) * grow * grow));
  EXPECT_NEAR(value(), 16.66, 0.01);
  EXPECT_EQ(cols(4, 4, 11), " 16.3350");
}

TEST_F(Search, EqualObjectivesAtTheDirectionTestEndAtOnce) {
  step(7.5);
  const std::string firstTrial = entry();
  EXPECT_FALSE(step(7.5));
  EXPECT_EQ(entry(), core::numberToText(core::textToNumber(firstTrial) / shrink));
  EXPECT_EQ(cols(4, 2, 79), std::string(78, ' '));
}

TEST_F(Search, WalkStopsWhenTheRoundedObjectiveRepeats) {
  step(7.5);
  step(7.6);  // better: keep shrinking
  EXPECT_TRUE(step(7.7));
  const std::string next = entry();
  EXPECT_FALSE(step(7.7049));  // 770 hundredths both
  EXPECT_EQ(entry(), core::numberToText(core::textToNumber(next) / shrink));
  EXPECT_EQ(cols(24, 2, 79), std::string(78, ' '));
}

TEST_F(Search, WalkBacksUpAQuarterStepThenWalksFine) {
  step(7.5);
  step(7.6);
  step(7.7);
  const std::string past = entry();  // one coarse step past the best
  const std::int16_t phase = st.optimizer.cycle;
  EXPECT_TRUE(step(7.65));
  EXPECT_EQ(st.optimizer.cycle, phase);  // the switch leaves the phase unchanged
  EXPECT_EQ(st.optimizer.steps, state::SearchSteps::Fine);
  EXPECT_EQ(entry(), core::numberToText(core::textToNumber(past) / (std::sqrt(std::sqrt(shrink)) * shrink)));
  const std::string firstFine = entry();
  EXPECT_TRUE(step(7.66));  // any first fine trial is accepted
  EXPECT_EQ(entry(), core::numberToText(core::textToNumber(firstFine) * 0.9979999999050051));
  const std::string secondFine = entry();
  EXPECT_FALSE(step(7.64));  // past the best: the last accepted trial is kept
  EXPECT_EQ(entry(), core::numberToText(core::textToNumber(secondFine) / 0.9979999999050051));
}

TEST_F(Search, NoImprovementRestoresTheStartingText) {
  step(7.5);
  step(7.4);   // smaller is worse: turn
  step(7.3);   // larger is worse too
  step(7.35);  // first fine trial, accepted
  EXPECT_FALSE(step(7.2));
  EXPECT_EQ(entry(), "16.5");
  EXPECT_EQ(cols(24, 20, 59), " No improvement from starting dimension ");
  EXPECT_EQ(hp.screen.attrAt(24, 20), ui::attributeByte(st.colors.bg, st.colors.fg));
}

TEST_F(Search, LongTableScrollsBelowTheHeading) {
  hp.screen.locate(1, 3);
  hp.screen.print("title row");
  step(0);
  double objective = 0;
  while (step(objective += 0.1) && st.optimizer.cycle < 40) {
  }
  EXPECT_EQ(cols(1, 3, 11), "title row");
  EXPECT_EQ(cols(2, 3, 11), "Dimension");
  // The latest line is on row 23, the one before it on row 22; row 24 is free.
  const double last = core::textToNumber(st.optimizer.trialText);
  EXPECT_EQ(cols(23, 4, 11), core::formatPicture("###.####", last));
  EXPECT_EQ(cols(24, 2, 79), std::string(78, ' '));
  EXPECT_EQ(hp.screen.cursorRow(), 24);
}

TEST_F(Search, ValuesTooWideForTheirColumnsStayInsideTheFrame) {
  ui::BOR(hp.screen, st.colors);
  st.results.table.row(3).vswr = 239961.51;
  st.results.table.row(2).impedanceText = " .01-j23354.28";
  printProgressLine(hp.screen, st.colors, st.results.table, 3, 100.1);
  // Cut digits would read as 23996; the exponent form keeps the magnitude.
  EXPECT_EQ(cols(3, 74, 79), "%2D+05");
  for (int row = 3; row <= 4; ++row) EXPECT_EQ(hp.screen.charAt(row, 80), 0xB3) << "row " << row;
  EXPECT_EQ(cols(4, 2, 79), std::string(78, ' '));
}

TEST_F(Search, HugeValuesKeepTheirMagnitudeInTheirColumns) {
  ui::BOR(hp.screen, st.colors);
  st.results.table.row(2).impedanceText = " 8.94D+33-j2.01D+33";
  st.results.table.row(1).vswr = 12345.6;
  printProgressLine(hp.screen, st.colors, st.results.table, 3, 16.5);
  EXPECT_EQ(cols(3, 40, 57), "8.94D+33-j2.01D+33");
  EXPECT_EQ(cols(3, 58, 65), "%1.2D+04");
  EXPECT_EQ(cols(3, 66, 71), "  2.00");
}

}  // namespace
}  // namespace lobecad::studies
