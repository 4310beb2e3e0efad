// The optimizer road as a user walks it: a new design, " Set VSWR
// Frequencies", the method and element menus, the run, the element table, and
// a run that fails in the engine.
#include <string>

#include "road_fixture.h"

namespace lobecad::e2e {
namespace {

// From the main menu to the method menu, at 14.2 MHz with the band limits offered.
const Steps maximizeAtTheOfferedBand{
    {"M", "Maximizing Frequency (mHz)"},
    {"14.2<Enter>", "Lower VSWR Frequency (mHz)    14.000"},
    {"<Enter>", "Upper VSWR Frequency (mHz)    14.350"},
    {"<Enter>", "Select Maximizing Method"},
};

TEST_F(RoadTest, MaximizeWritesTheBestLengthIntoTheTable) {
  play(newThreeElementSteps + maximizeAtTheOfferedBand +
       Steps{
           {"G", "Select Element"},  // gain by length
           {"<Down>", ""},
           {"<Down>", ""},
           {"<Enter>", "Maximizing Director # 1 element for Forward Gain at  14.200 mHz"},
       });
  hp.keyboard.idle(100000);  // the run's Escape polls find nothing
  play({{"x", "ELEMENT             LENGTH (ft.)"}});
  EXPECT_FALSE(runRoad());
  EXPECT_EQ(state.optimizer.goal, state::OptimizerGoal::none);
  EXPECT_TRUE(state.optimizer.hasRun);
  EXPECT_NE(state.design.text(3, engine::DesignColumn::length), "16");
  EXPECT_EQ(golden("maximize_road_table"), "");
}

TEST_F(RoadTest, MaximizeAgainSkipsTheFrequencyScreen) {
  play(newThreeElementSteps + maximizeAtTheOfferedBand +
       Steps{
           {"G", "Select Element"},
           {"<Enter>", "Maximizing Reflector element for Forward Gain"},
       });
  hp.keyboard.idle(100000);
  play({
      {"x", "ELEMENT             LENGTH (ft.)"},
      // From the table back to the main menu and Maximize: straight to the methods.
      {"<Escape>", "Select Option"},
      {"M", "Select Maximizing Method"},
  });
  EXPECT_FALSE(runRoad());
  EXPECT_EQ(text(1, 3, 16), " Maximize design");
  EXPECT_EQ(text(25, 25, 27), "<ESC> to change VSWR limits");
}

TEST_F(RoadTest, OptimizerFailureGoesToTheErrorHandlerAndStopsTheRun) {
  // An upper VSWR frequency below the maximizing one becomes 0, which Enter
  // keeps; the analysis at 0 MHz divides by zero.
  play(newThreeElementSteps + Steps{
                                  {"M", "Maximizing Frequency (mHz)"},
                                  {"14.2<Enter>", "Lower VSWR Frequency (mHz)    14.000"},
                                  {"<Enter>", "Upper VSWR Frequency (mHz)    14.350"},
                                  {"14.1<Enter>", "Upper VSWR Frequency (mHz)          "},
                                  {"<Enter>", "Select Maximizing Method"},
                                  {"G", "Select Element"},
                                  // A design with no file name resumes at the load step.
                                  {"<Enter>", "New Drive/Directory spec."},
                              });
  EXPECT_FALSE(runRoad());
  const bool reported = clock.shown(22, " Something is screwed up!  11 ", 27);
  EXPECT_TRUE(reported);
  EXPECT_EQ(state.optimizer.goal, state::OptimizerGoal::none);
}

}  // namespace
}  // namespace lobecad::e2e
