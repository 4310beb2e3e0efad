// Keys as real keyboards and terminals send them: Alt held with a key, and
// bursts of keys that arrive at once (a paste, a key held down).
#include <string>
#include <vector>

#include "road_fixture.h"

namespace lobecad::e2e {
namespace {

// What the terminal makes of Alt-A, Alt-Enter, Alt-Escape, Alt-Q and Alt
// with a character of no code.
const std::vector<int> altKeys = {30, 28, 1, 16, 255};

TEST_F(RoadTest, AltKeysBeepOnEveryScreenOfANewDesignAndLoseNothing) {
  // An Alt key before every key of the road: start menu, count, unit menu,
  // default diameter, every table cell, and the main menu at the end.
  int alts = 0;
  for (char c : newThreeElementDesign) {
    hp.keyboard.pressExtended(altKeys[static_cast<std::size_t>(alts++) % altKeys.size()]);
    hp.keyboard.type(std::string(1, c));
  }
  hp.keyboard.pressExtended(30);
  ++alts;
  EXPECT_FALSE(runRoad());
  EXPECT_EQ(golden("new_design_main_menu"), "");
  EXPECT_EQ(hp.sound.beepCount(), alts);
  EXPECT_EQ(state.design.elementCount, 3);
  EXPECT_EQ(state.design.text(2, engine::DesignColumn::diameter), "0.875");
}

TEST_F(RoadTest, AltKeysAtTheSaveAndQuitPromptsCancelNothing) {
  type(newThreeElementDesign + "S");
  hp.keyboard.pressExtended(30);
  type("\r");
  hp.keyboard.pressExtended(28);
  type("TEST\r");
  EXPECT_FALSE(runRoad());
  EXPECT_TRUE(std::filesystem::exists(work / "TEST.INP"));
  EXPECT_EQ(hp.sound.beepCount(), 2);
}

TEST_F(RoadTest, ABurstOfRefusedKeysCostsOneBeepAndTheNextKeyActs) {
  hp.keyboard.paste(std::string(300, 'x'));
  type("N");
  EXPECT_FALSE(runRoad());
  EXPECT_EQ(text(3, 3, 24), "Total Number of Elements");
  EXPECT_EQ(hp.sound.beepCount(), 1);
  EXPECT_EQ(hp.keyboard.keysConsumed(), 301);
}

TEST_F(RoadTest, KeysTypedOneByOneStillBeepEachTime) {
  type("xx");
  hp.keyboard.paste("xxx");
  type("x");
  EXPECT_FALSE(runRoad());
  EXPECT_EQ(hp.sound.beepCount(), 4);
}

TEST_F(RoadTest, ThirtyDigitsPastedIntoTheCountFieldKeepTheFirstTwo) {
  type("N");
  hp.keyboard.paste("123456789012345678901234567890");
  type("\r");
  EXPECT_FALSE(runRoad());
  EXPECT_EQ(hp.sound.beepCount(), 1);
  EXPECT_NE(hp.screenText().find("Feet / Inches"), std::string::npos) << hp.screenText();
}

TEST_F(RoadTest, CtrlZInTheChartOptionsAsksForTheHeader) {
  play(newThreeElementSteps + Steps{
                                  {"G", "Starting Frequency (mHz) ?"},
                                  {"14<Enter>", "Increment (mHz)?"},
                                  {".05<Enter>", "Center VSWR Frequency (mHz)"},
                              });
  hp.keyboard.idle(20);  // the sweep's Escape polls find nothing
  play({
      {"14.2<Enter>", "Plot SMITH Chart (Y/N)? "}, {"N", "Hard copy"}, {"\x1a", "Enter Header: "},  // Ctrl-Z
  });
  EXPECT_FALSE(runRoad());
  EXPECT_EQ(text(3, 3, 14), "Enter Header: ") << hp.screenText();
}

}  // namespace
}  // namespace lobecad::e2e
