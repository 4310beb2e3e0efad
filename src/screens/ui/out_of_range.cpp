/*
 * Shows the notice, holds the program for two seconds, then clears the row.
 */
#include "ui/out_of_range.h"

#include "ui/screen_routines.h"

namespace lobecad::ui {

void showOutOfRange(platform::Platform& io, ScreenColors colors, int row) {
  auto& screen = io.screen;
  screen.setColors(16, 7);  // blinking black on light grey
  screen.locate(row, 25);
  screen.setCursorVisible(false);
  screen.print(" >>>>>   OUT OF RANGE   <<<<< ");
  WAITSEC(io, 2);
  // The colours come first, because CL1 blanks the row in the current ones.
  normalColors(screen, colors);
  CL1(screen, row);
}

}  // namespace lobecad::ui
