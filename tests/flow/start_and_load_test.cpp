// Start-up, the restart point's resets, the load step and the after-load point.
#include <string>

#include "flow/screens.h"
#include "flow_fixture.h"

namespace lobecad::flow::test {
namespace {

using StartTest = FlowTest;

TEST_F(StartTest, StartupTakesColoursAndDirectoryThenRestarts) {
  writeFile("KOLRZ.SCR", "7,0,0,0,0\r\n");
  state.files.currentDirectory.clear();
  screen.setBorder(3);
  EXPECT_EQ(runStartup(session), FlowPoint::Restart);
  EXPECT_EQ(state.colors.fg, 7);
  EXPECT_EQ(state.colors.bg, 0);
  EXPECT_EQ(screen.border(), 0);
  EXPECT_EQ(state.files.currentDirectory, "C:\\");
  EXPECT_EQ(state.chars.numericChars, "0123456789.-");
  EXPECT_EQ(screen.foreground(), 7);
}

TEST_F(StartTest, UnusableConfigurationIsNamedOnRowTwentyTwoOfTheFirstScreen) {
  writeFile("KOLRZ.SCR", "14\r\n");
  EXPECT_EQ(run(FlowPoint::Startup, FlowPoint::NewDesign), FlowPoint::Restart);
  ASSERT_TRUE(keysRanOut);
  EXPECT_EQ(state.colors.fg, 14);
  EXPECT_EQ(state.colors.bg, 1);
  ASSERT_FALSE(clock.shots.empty());
  const auto& shot = clock.shots.front();
  EXPECT_EQ(text(shot, 1, 3, 19), " Welcome to LOBECAD");
  EXPECT_NE(text(shot, 22, 2, 78), std::string(78, ' '));
  EXPECT_NE(shot.rowText(22).find("KOLRZ.SCR"), std::string::npos);
  EXPECT_GE(clock.elapsed(), 2.0);
  // Gone again once the menu waits, and only shown once.
  EXPECT_EQ(text(22, 2, 78), std::string(78, ' '));
  EXPECT_TRUE(state.startupNotice.empty());
}

TEST_F(StartTest, RestartResetsTheDesignStateButKeepsTableCountAndDirectory) {
  state.colors = {fg, bg};
  state.frequency.frequencyText = " 14";
  state.frequency.referenceFrequency = 14;
  state.frequencySet.lowerVswrFrequency = 14;
  state.frequencySet.maximizingFrequency = 14.2;
  state.frequencySet.upperVswrFrequency = 14.35;
  state.design.unitSystem = engine::UnitSystem::FeetInches;
  state.design.elementCount = 3;
  state.design.text(1, engine::DesignColumn::length) = "17.5";
  state.entry.loadedFromFile = true;
  state.files.fileName = "TEST.INP";
  state.files.fullPath = "C:\\TEST.INP";
  state.files.currentDirectory = "C:\\WORK";
  state.optimizer.cycle = 4;
  state.optimizer.hasRun = true;
  EXPECT_THROW(runRestart(session), platform::KeyScriptExhausted);
  EXPECT_TRUE(state.frequency.frequencyText.empty());
  EXPECT_EQ(state.frequency.referenceFrequency, 0);
  EXPECT_EQ(state.frequencySet.lowerVswrFrequency, 0);
  EXPECT_EQ(state.frequencySet.maximizingFrequency, 0);
  EXPECT_EQ(state.frequencySet.upperVswrFrequency, 0);
  EXPECT_EQ(state.design.unitSystem, engine::UnitSystem::None);
  EXPECT_FALSE(state.entry.loadedFromFile);
  EXPECT_TRUE(state.files.fileName.empty());
  EXPECT_EQ(state.optimizer.cycle, 0);
  EXPECT_FALSE(state.optimizer.hasRun);
  EXPECT_EQ(state.design.elementCount, 3);
  EXPECT_EQ(state.design.text(1, engine::DesignColumn::length), "17.5");
  EXPECT_EQ(state.files.currentDirectory, "C:\\WORK");
  EXPECT_NE(screen.rowText(1).find("Current Directory : C:\\WORK"), std::string::npos);
}

TEST_F(StartTest, StartMenuLeadsToLoadingOrANewDesign) {
  state.colors = {fg, bg};
  type("N");
  EXPECT_EQ(runRestart(session), FlowPoint::NewDesign);
  type("U");
  EXPECT_EQ(runRestart(session), FlowPoint::LoadStep);
  EXPECT_EQ(text(1, 3, 11), " Load Files");
}

TEST_F(StartTest, LoadStepGivenUpGoesBackToTheStartScreen) {
  state.colors = {fg, bg};
  writeFile("TEST.INP", " 2\r\nE\r\n1\r\n2\r\n0\r\n3\r\n.5\r\n.5\r\nBEAMDAT FILE\r\n03-15-1990\r\n");
  type("\x1b");
  EXPECT_EQ(runLoadStep(session), FlowPoint::Restart);
  EXPECT_EQ(text(10, 2, 78), std::string(78, ' '));
}

TEST_F(StartTest, AfterLoadMapsTheUnitCode) {
  struct Case {
    std::string code;
    engine::UnitSystem system;
    std::string lengthLabel;
    std::string diameterLabel;
  };
  for (const Case& c : {Case{"E", engine::UnitSystem::FeetInches, "ft.", "in."},
                        Case{"M", engine::UnitSystem::MetersCentimeters, "M", "Cm"},
                        Case{"I", engine::UnitSystem::InchesInches, "in.", "in."},
                        Case{"C", engine::UnitSystem::CentimetersCentimeters, "Cm", "Cm"},
                        // An unknown code keeps what was there (here the previous case's units).
                        Case{"X", engine::UnitSystem::CentimetersCentimeters, "Cm", "Cm"}}) {
    SCOPED_TRACE(c.code);
    state.design.unitCode = c.code;
    state.entry.loadedFromFile = false;
    EXPECT_EQ(runAfterLoad(session), FlowPoint::TableEditor);
    EXPECT_TRUE(state.entry.loadedFromFile);
    EXPECT_EQ(state.design.unitSystem, c.system);
    EXPECT_EQ(state.design.lengthUnitLabel, c.lengthLabel);
    EXPECT_EQ(state.design.diameterUnitLabel, c.diameterLabel);
  }
}

}  // namespace
}  // namespace lobecad::flow::test
