/*
 * Holds the program for the whole wait, then clears the row, so a caller has to print its prompt
 * there again.
 */
#include "state/out_of_range.h"

#include "ui/screen_routines.h"

namespace lobecad::state {

void showOutOfRange(Session& s, int row) {
  auto& screen = s.io.screen;
  screen.setColors(16, 7);  // blinking black on light grey
  screen.locate(row, 25);
  screen.setCursorVisible(false);
  screen.print(" >>>>>   OUT OF RANGE   <<<<< ");
  ui::WAITSEC(s.io, 2);
  ui::normalColors(screen, s.state.colors);
  ui::CL1(screen, row);
}

}  // namespace lobecad::state
