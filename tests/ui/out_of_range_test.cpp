// The blinking out-of-range notice of the frequency entries.
#include "ui/out_of_range.h"

#include <string>

#include "ui_fixture.h"

namespace lobecad::ui::test {
namespace {

class OutOfRangeTest : public UiTest {
 protected:
  // Must be declared before timed, which is built from it. The other devices are those of the
  // fixture, so the notice appears on the usual screen.
  headless::SnapshotClock clock{hp.screen};
  platform::Platform timed{hp.screen, hp.graphics, hp.keyboard, hp.sound, clock, hp.printer, hp.files};
};

TEST_F(OutOfRangeTest, BlinksForTwoSecondsAndLeavesTheRowBlank) {
  screen.locate(10, 3);
  screen.print("Center VSWR Frequency (mHz)");
  showOutOfRange(timed, colors, 10);
  ASSERT_EQ(clock.shots.size(), 1u);
  const platform::TextScreen& shot = clock.shots.front();
  // Position 24 is column 25, and the notice with its outer blanks is 30 characters wide.
  EXPECT_EQ(shot.rowText(10).substr(24, 30), " >>>>>   OUT OF RANGE   <<<<< ");
  platform::TextScreen probe;
  // Lets the screen work out the attribute for these colors instead of spelling it out.
  probe.setColors(16, 7);
  for (int col = 25; col < 55; ++col) EXPECT_EQ(shot.attrAt(10, col), probe.currentAttribute()) << col;
  EXPECT_GE(clock.elapsed(), 2.0);
  // The prompt printed at column 3 is gone too.
  EXPECT_EQ(text(10, 2, 78), std::string(78, ' '));
  EXPECT_EQ(screen.foreground(), fg);
  EXPECT_EQ(screen.background(), bg);
}

}  // namespace
}  // namespace lobecad::ui::test
