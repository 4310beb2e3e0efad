// Start-up, a new design through the table to the main menu, restart, quit,
// save and load, as a user walks them.
#include <cstdio>
#include <string>

#include "road_fixture.h"

namespace lobecad::e2e {
namespace {

// From the start menu to the loaded design's table, which Escape leaves for
// the main menu.
const Steps loadTheOneFile{
    {"U", "Select Desired file, or <CTRL> <Z> to Change Drive/Directory"},
    {"<Enter>", "ELEMENT             LENGTH (ft.)"},
};
// Kept apart from loadTheOneFile so that a road can stop at the table, as the diameters test does,
// or be joined with + to go on to the main menu.
const Steps toTheMainMenu{{"<Escape>", "Select Option"}};

TEST_F(RoadTest, StartupShowsTheWelcomeScreen) {
  // No key is scripted, so the first wait at the start menu uses up the script and runRoad returns
  // false. True would mean that the program had ended by itself.
  EXPECT_FALSE(runRoad());
  EXPECT_EQ(golden("welcome_screen"), "");
}

TEST_F(RoadTest, NewDesignThroughTheTableToTheMainMenu) {
  play(newThreeElementSteps);
  EXPECT_FALSE(runRoad());
  EXPECT_EQ(golden("new_design_main_menu"), "");
  EXPECT_EQ(hp.sound.beepCount(), 0);
  const auto& d = state.design;
  EXPECT_EQ(d.elementCount, 3);
  EXPECT_EQ(d.unitCode, "E");
  EXPECT_EQ(d.text(1, engine::DesignColumn::length), "17.5");
  EXPECT_EQ(d.text(1, engine::DesignColumn::spacing), "0");
  EXPECT_EQ(d.text(3, engine::DesignColumn::spacing), "10.5");
  // No diameter was typed: Y accepted the default of 0.875 in. and Enter kept it in each cell.
  EXPECT_EQ(d.text(2, engine::DesignColumn::diameter), "0.875");
  EXPECT_GT(state.geometry.position[3], 0);
}

TEST_F(RoadTest, RestartKeepsTheTableAndQuitWithYEnds) {
  play(newThreeElementSteps + Steps{{"R", "Welcome to LOBECAD"}});
  EXPECT_FALSE(runRoad());
  EXPECT_EQ(golden("welcome_screen"), "");
  // A new design of the same size shows the old lengths.
  play({
      {"N", "Total Number of Elements (Max = 20)"},
      {"3<Enter>", "Feet / Inches"},
      {"F", "Use default value   (Y/N) ?"},
      {"Y", "Director  1          16.0000               10.5000"},
  });
  // The first run was cut off by an exception at the start menu, so this call enters runProgram
  // afresh. The old lengths can come only from the session's state, which both runs share.
  EXPECT_FALSE(runRoad());
  // Row 1 holds the headings, so element n stands on row n + 1. The length, spacing and diameter
  // cells are read from columns 23, 45 and 67, which makes row 3, column 45 the driven element's
  // spacing.
  EXPECT_EQ(text(2, 23, 8), " 17.5000");
  EXPECT_EQ(text(3, 45, 8), "  5.0000");
  EXPECT_EQ(text(2, 67, 8), " 0.87500");
}

TEST_F(RoadTest, QuitWithYEndsOnAClearedGreyScreen) {
  play(newThreeElementSteps + Steps{
                                  {"Q", "Are you sure you wish to exit LOBECAD ? (Y/N)"},
                                  {"Y", ""},
                              });
  // Here the result must be true: Y makes runProgram return instead of waiting for another key.
  EXPECT_TRUE(runRoad());
  EXPECT_EQ(hp.screen.foreground(), 7);
  EXPECT_EQ(hp.screen.background(), 0);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(text(row, 1, 80), std::string(80, ' ')) << row;
}

TEST_F(RoadTest, EscapeAtTheStartThenYEnds) {
  play({
      {"<Escape>", "Are you sure you wish to exit LOBECAD ? (Y/N)"},
      {"Y", ""},
  });
  EXPECT_TRUE(runRoad());
}

TEST_F(RoadTest, SavedAsNoticeIsCentredOnRowTwentyThree) {
  writeFile("OTHER.INP", threeElementFile);
  play(newThreeElementSteps + Steps{
                                  {"S", "Hit <RET> for current drive\\dir, or <CTRL> <Z> for new path"},
                                  {"<Enter>", "Filename? [.INP]"},
                                  {"TEST<Enter>", "File: TEST.INP"},
                              });
  EXPECT_FALSE(runRoad());
  const std::string notice = "  File Saved as C:\\WORK\\TEST.INP  ";
  // Each doubled backslash is one character: 2 blanks, 14 for the words with their blank, 16 for
  // the path and 2 blanks make 34. From column 23 the notice therefore reaches column 56.
  ASSERT_EQ(notice.size(), 34u);
  // The clock is asked because the road has already gone on to the main menu when runRoad returns.
  const bool shown = clock.shown(23, notice, 23);
  EXPECT_TRUE(shown);
  EXPECT_EQ(state.files.fileName, "TEST.INP");
  EXPECT_EQ(state.files.fullPath, "C:\\WORK\\TEST.INP");
  EXPECT_TRUE(std::filesystem::exists(work / "TEST.INP"));
  EXPECT_EQ(text(1, 3, 14), " Select Option");
  EXPECT_EQ(text(14, 52, 17), "  Select Option  ");
}

TEST_F(RoadTest, LoadedDesignShowsItsOwnDiameters) {
  writeFile("BEAM.INP", threeElementFile);
  play(loadTheOneFile);
  EXPECT_FALSE(runRoad());
  EXPECT_EQ(state.files.fileName, "BEAM.INP");
  EXPECT_TRUE(state.entry.loadedFromFile);
  // The file gives 1.5 and 1.25, both different from the 0.875 default, so a default written over
  // loaded values would show here.
  EXPECT_EQ(text(2, 67, 8), " 1.50000");
  EXPECT_EQ(text(3, 67, 8), " 1.25000");
  EXPECT_EQ(text(4, 45, 8), " 10.5000");
  EXPECT_EQ(text(25, 60, 14), "File: BEAM.INP");
}

// The file promises 3 elements but stops after the spacings 0 and 5, so the third spacing is read
// past the end, which is error 62.
TEST_F(RoadTest, ShortDesignFileIsReportedAndThePickerFollows) {
  writeFile("SHORT.INP", shortThreeElementFile);
  type("U\r");
  EXPECT_FALSE(runRoad());
  const bool shown = clock.shown(22, " Something is screwed up!  62 ");
  EXPECT_TRUE(shown);
  // Nothing was taken from the file, so the load step offers the files again.
  EXPECT_TRUE(state.files.fileName.empty());
  // Still 0 although the count of 3 was readable: a load that fails half-way must not leave part
  // of a design behind.
  EXPECT_EQ(state.design.elementCount, 0);
  EXPECT_NE(hp.screen.rowText(1).find("Select from"), std::string::npos);
}

TEST_F(RoadTest, AHundredAndFourFilesAreAllListedAndTheLastIsReached) {
  for (int i = 1; i <= 104; ++i) {
    char name[16];
    // The zero padding makes name order equal number order, so F104.INP is the last entry and the
    // End key must land on it.
    std::snprintf(name, sizeof name, "F%03d.INP", i);
    writeFile(name, threeElementFile);
  }
  type("U");
  hp.keyboard.pressExtended(platform::keys::end);
  type("\r");
  EXPECT_FALSE(runRoad());
  EXPECT_EQ(state.files.fileName, "F104.INP");
  EXPECT_EQ(state.design.elementCount, 3);
}

TEST_F(RoadTest, ThePickerSaysHowManyFilesThereAre) {
  for (int i = 1; i <= 104; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.INP", i);
    writeFile(name, threeElementFile);
  }
  type("U");
  EXPECT_FALSE(runRoad());
  EXPECT_NE(hp.row(1).find("Select from  104 files"), std::string::npos) << hp.row(1);
}

TEST_F(RoadTest, DesignFileWithAnUnknownUnitCodeIsRefused) {
  std::string bytes = threeElementFile;
  // The line ends belong to the search text so that only a line holding nothing but E matches, not
  // the E in BEAMDAT. The 5 characters are CR, LF, E, CR, LF.
  bytes.replace(bytes.find("\r\nE\r\n"), 5, "\r\nX\r\n");
  writeFile("UNITX.INP", bytes);
  type("U\r");
  EXPECT_FALSE(runRoad());
  EXPECT_TRUE(clock.shown(22, " Bad unit code in design file  59  404 ")) << hp.screenText();
  EXPECT_TRUE(state.files.fileName.empty());
  EXPECT_EQ(state.design.elementCount, 0);
  EXPECT_NE(hp.screen.rowText(1).find("Select from"), std::string::npos);
}

TEST_F(RoadTest, NumericFailureInTheSweepReturnsToTheMainMenu) {
  // Two directors at the same place: the analysis divides by their distance.
  writeFile("SAME.INP",
            " 3\r\nE\r\n17.5\r\n17\r\n16\r\n0\r\n5\r\n5\r\n.875\r\n.875\r\n.875\r\nBEAMDAT FILE\r\n03-15-1990\r\n");
  // Equal spacings pass the load and the table. The 5 and 5 of elements 2 and 3 give a distance of
  // 0 only once the increment is entered and the sweep computes.
  play(loadTheOneFile + toTheMainMenu +
       Steps{
           {"G", "Starting Frequency (mHz) ?"},
           {"14<Enter>", "Increment (mHz)?"},
           {".05<Enter>", "Select Option"},  // after the message on row 22
       });
  EXPECT_FALSE(runRoad());
  const bool shown = clock.shown(22, " Something is screwed up!  11 ");
  EXPECT_TRUE(shown);
  EXPECT_EQ(text(1, 3, 10), " LOAD FILE");
  EXPECT_EQ(text(14, 52, 17), "  Select Option  ");
  // The design keeps its file name through the failure. The handler resumes by that name: with one
  // it goes to the main menu, without one to the picker, as after the short file.
  EXPECT_EQ(text(25, 60, 14), "File: SAME.INP");
}

// The 14.1 typed for the upper frequency lies below the maximizing 14.2, so the field falls to 0
// and the next Enter keeps that.
TEST_F(RoadTest, FailingOptimizerRunEndsAtTheMainMenu) {
  writeFile("BEAM.INP", threeElementFile);
  // An upper VSWR frequency of 0 kept with Enter makes the run's third
  // analysis fail; the run must not be taken up again after the message.
  play(loadTheOneFile + toTheMainMenu +
       Steps{
           {"M", "Maximizing Frequency (mHz)"},
           {"14.2<Enter>", "Lower VSWR Frequency (mHz)    14.000"},
           {"<Enter>", "Upper VSWR Frequency (mHz)    14.350"},
           {"14.1<Enter>", ""},
           {"<Enter>", "Select Maximizing Method"},
           {"<Enter>", "Select Element"},
           {"<Enter>", ""},
       });
  EXPECT_FALSE(runRoad());
  const int messages = clock.timesShown(22, " Something is screwed up! ");
  // A run taken up again would fail in the same way and show a second message, so the count
  // matters and not just that the message appeared. The cleared goal below is the state that goes
  // with it.
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(state.optimizer.goal, state::OptimizerGoal::none);
  EXPECT_EQ(text(14, 52, 17), "  Select Option  ");
}

TEST_F(RoadTest, NoDesignFilesThenEscapeShowsTheStartScreen) {
  // No design file is written first, so U finds an empty folder. Escape then has to lead back to
  // the start screen, as there is no design to show in a main menu.
  type("U\x1b");
  EXPECT_FALSE(runRoad());
  const bool shown = clock.shown(22, " No BEAMDAT files in this sub-directory... ", 28);
  EXPECT_TRUE(shown);
  EXPECT_EQ(text(1, 3, 19), " Welcome to LOBECAD");
  EXPECT_EQ(text(10, 33, 15), "Program Options");
}

}  // namespace
}  // namespace lobecad::e2e
