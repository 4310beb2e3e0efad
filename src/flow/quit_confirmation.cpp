#include "flow/quit_confirmation.h"

#include <string_view>

#include "ui/screen_routines.h"

namespace lobecad::flow {

namespace {
constexpr std::string_view quitQuestion =
    "                Are you sure you wish to exit LOBECAD ? (Y/N)                 ";
static_assert(quitQuestion.size() == 78, "the question fills columns 2 to 79");
}  // namespace

bool runQuitConfirmation(Session& s) {
  auto& st = s.state;
  auto& screen = s.io.screen;
  const int fg = st.colors.fg;
  const int bg = st.colors.bg;
  ui::CL1(screen, 25);
  ui::BD(s.io);
  screen.locate(25, 2);
  screen.setCursorVisible(false);
  screen.setColors(bg, fg);
  screen.print(quitQuestion);
  const platform::Key key = s.io.keyboard.wait();
  if (!key.extended && (key.code == 'Y' || key.code == 'y')) {
    // The end of the program: the console's own colours on a clear screen.
    screen.setColors(7, 0);
    screen.clear();
    return true;
  }
  screen.setColors(fg, bg);
  ui::CL1(screen, 25);
  ui::BL2(screen, st.savedRow, st.savedCol, fg, bg, st.files.fileName);
  return false;
}

}  // namespace lobecad::flow
