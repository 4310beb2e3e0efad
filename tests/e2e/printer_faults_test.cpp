// A printer that fails in the middle of a report, walked through the screens.
#include <string>

#include "road_fixture.h"

namespace lobecad::e2e {
namespace {

TEST_F(RoadTest, APrinterOutOfPaperIsReportedAndTheMainMenuFollows) {
  writeFile("BEAM.INP", threeElementFile);
  hp.printer.failWithCode = 27;
  play({
      {"U", "Select Desired file"},
      {"<Enter>", "File: BEAM.INP"},
      {"<Escape>", "Select Option"},
      {"G", "Starting Frequency (mHz) ?"},
      {"14<Enter>", "Increment (mHz)?"},
      {".05<Enter>", "Center VSWR Frequency (mHz)"},
  });
  hp.keyboard.idle(20);  // the sweep's Escape polls find nothing
  play({
      {"14.5<Enter>", "Plot SMITH Chart (Y/N)? "},
      {"N", "Hard copy"},
      {"H", "Enter Header: "},
      {"TEST<Enter>", "Select Option"},  // after the message on row 22
  });
  EXPECT_FALSE(runRoad());
  const bool shown = clock.shown(22, " Something is screwed up!  27  290 ", 27);
  EXPECT_TRUE(shown);
  EXPECT_EQ(text(14, 52, 17), "  Select Option  ");
  EXPECT_EQ(state.files.fileName, "BEAM.INP");
  EXPECT_EQ(state.design.elementCount, 3);
  EXPECT_TRUE(state.chart.reportHeader.empty());
  EXPECT_TRUE(hp.printer.lines.empty());
}

}  // namespace
}  // namespace lobecad::e2e
