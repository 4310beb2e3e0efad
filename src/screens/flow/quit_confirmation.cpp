/*
 * Writes the question over the status bar, waits for one key, and either clears the screen or
 * repaints the bar. It only reports the answer; the caller turns it into a flow point.
 */
#include "flow/quit_confirmation.h"

#include <string_view>

#include "ui/screen_routines.h"

namespace lobecad::flow {

using state::Session;

namespace {
constexpr std::string_view quitQuestion =
    "                Are you sure you wish to exit LOBECAD ? (Y/N)                 ";
static_assert(quitQuestion.size() == 78, "the question fills columns 2 to 79");
}  // namespace

bool runQuitConfirmation(Session& s) {
  auto& st = s.state;
  auto& screen = s.io.screen;
  ui::CL1(screen, 25);
  ui::BD(s.io);
  screen.locate(25, 2);
  screen.setCursorVisible(false);
  ui::reverseColors(screen, st.colors);
  screen.print(quitQuestion);
  const platform::Key key = s.io.keyboard.wait();
  // An extended key counts as a no, even if its code equals that of Y or y.
  if (!key.extended && (key.code == 'Y' || key.code == 'y')) {
    // The end of the program: the console's own colours on a clear screen.
    screen.setColors(7, 0);
    screen.clear();
    return true;
  }
  ui::normalColors(screen, st.colors);
  ui::CL1(screen, 25);
  ui::BL2(screen, st.colors, st.files.fileName);
  return false;
}

}  // namespace lobecad::flow
