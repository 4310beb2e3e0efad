// The optimizer road as a user walks it: a new design, " Set VSWR
// Frequencies", the method and element menus, the run, the element table, and
// a run that fails in the engine.
#include <string>

#include "road_fixture.h"

namespace lobecad::e2e {
namespace {

TEST_F(RoadTest, MaximizeWritesTheBestLengthIntoTheTable) {
  type(newThreeElementDesign + "M14.2\r\r\r");
  type("G");
  hp.keyboard.pressExtended(platform::keys::down);
  hp.keyboard.pressExtended(platform::keys::down);
  type("\r");
  hp.keyboard.idle(100000);  // the run's Escape polls find nothing
  type("x");
  EXPECT_FALSE(runRoad());
  EXPECT_EQ(state.optimizer.goal, state::OptimizerGoal::none);
  EXPECT_TRUE(state.optimizer.hasRun);
  EXPECT_NE(state.design.cell(1, 4), "16");
  EXPECT_EQ(golden("maximize_road_table"), "");
}

TEST_F(RoadTest, MaximizeAgainSkipsTheFrequencyScreen) {
  type(newThreeElementDesign + "M14.2\r\r\rG\r");
  hp.keyboard.idle(100000);
  type("x");
  // From the table back to the main menu and Maximize: straight to the methods.
  type("\x1bM");
  EXPECT_FALSE(runRoad());
  EXPECT_EQ(text(1, 3, 16), " Maximize design");
  EXPECT_EQ(text(25, 25, 27), "<ESC> to change VSWR limits");
}

TEST_F(RoadTest, OptimizerFailureGoesToTheErrorHandlerAndStopsTheRun) {
  // An upper VSWR frequency below the maximizing one becomes 0, which Enter
  // keeps; the analysis at 0 MHz divides by zero.
  type(newThreeElementDesign + "M14.2\r\r14.1\r\rG\r");
  EXPECT_FALSE(runRoad());
  const bool reported = clock.shown(22, " Something is screwed up!  11 ", 27);
  EXPECT_TRUE(reported);
  EXPECT_EQ(state.optimizer.goal, state::OptimizerGoal::none);
  EXPECT_EQ(state.sweep.interruptState, state::InterruptState::none);
}

}  // namespace
}  // namespace lobecad::e2e
