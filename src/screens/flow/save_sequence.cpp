#include <string>

#include "core/rounding.h"
#include "files/design_dialogs.h"
#include "flow/screens.h"
#include "ui/screen_routines.h"
#include "ui/title_bar.h"

namespace lobecad::flow {

using state::FlowPoint;
using state::Session;

namespace {
// Centred, the widest notice that stays between the side bars (columns 2 to 78).
constexpr std::size_t maxNoticeWidth = 77;
}  // namespace

FlowPoint runSaveSequence(Session& s) {
  auto& st = s.state;
  auto& screen = s.io.screen;
  screen.clear();
  ui::BOR(screen, st.colors);
  ui::TL4(screen, " Save File", st.files.currentDirectory, st.colors);
  ui::BL2(screen, st.colors, st.files.fileName);
  if (files::SF6(s) == files::DialogEnd::givenUp) {
    ui::BL2(screen, st.colors, st.files.fileName);
    return FlowPoint::mainMenu;
  }
  // A deep directory keeps the notice within the frame: the path loses its
  // front, the file name stays.
  const std::string before = "  File Saved as ";
  const std::string after = "  ";
  const std::size_t room = maxNoticeWidth - before.size() - after.size();
  const std::string notice = before + ui::cutOnTheLeft(st.files.fullPath, room) + after;
  const int centred = 40 - static_cast<int>(core::roundHalfEven(static_cast<double>(notice.size()) / 2));
  screen.locate(23, centred);
  ui::reverseColors(screen, st.colors);
  screen.print(notice);
  ui::WAITSEC(s.io, 1);
  ui::normalColors(screen, st.colors);
  for (int row = 1; row <= 24; ++row) ui::CL1(screen, row);
  ui::TL4(screen, " Select Option", st.files.currentDirectory, st.colors);
  ui::BL2(screen, st.colors, st.files.fileName);
  return FlowPoint::mainMenu;
}

}  // namespace lobecad::flow
