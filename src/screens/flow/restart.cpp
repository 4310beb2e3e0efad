/*
 * Brings the program back to its start screen and turns the menu choice into the next flow point.
 * The old state is dropped before anything is drawn, because the status bar shows the file name,
 * which must be empty by then. Returning the restart point runs all of this again, reset included.
 */
#include <string>

#include "core/rounding.h"
#include "flow/quit_confirmation.h"
#include "flow/screens.h"
#include "ui/menus.h"
#include "ui/screen_routines.h"
#include "ui/title_bar.h"

namespace lobecad::flow {

using state::FlowPoint;
using state::ProgramState;
using state::Session;

namespace {

// Everything that belongs to the previous design's session; the element
// table, the element count and the current directory survive.
void resetForRestart(ProgramState& st) {
  st.frequency.frequencyText.clear();
  st.frequencySet.maximizingFrequency = 0;
  st.frequencySet.lowerVswrFrequency = 0;
  st.frequencySet.upperVswrFrequency = 0;
  st.design.unitSystem = engine::UnitSystem::none;
  st.frequency.referenceFrequency = 0;
  st.entry.loadedFromFile = false;
  st.files.fileName.clear();
  st.files.fullPath.clear();
  st.optimizer.cycle = 0;
  st.optimizer.hasRun = false;
}

// The start-up notice about the screen configuration file, once, on row 22.
void showStartupNotice(Session& s) {
  auto& st = s.state;
  auto& screen = s.io.screen;
  // Empty after the first showing, so later restarts go straight to the menu.
  if (st.startupNotice.empty()) return;
  std::string text = " " + st.startupNotice + " ";
  if (text.size() > 78) text.resize(78);
  // Half the length is taken off column 40: 30 characters start at column 25, and the longest
  // text, 78, at column 1. Halves round to even, so 5 characters give 2 and start at 38.
  const int col = 40 - static_cast<int>(core::roundHalfEven(static_cast<double>(text.size()) / 2));
  screen.locate(22, col);
  screen.setColors(7, 0);
  screen.print(text);
  ui::WAITSEC(s.io, 2);
  ui::normalColors(screen, st.colors);
  ui::CL1(screen, 22);
  st.startupNotice.clear();
}

}  // namespace

FlowPoint runRestart(Session& s) {
  auto& st = s.state;
  auto& screen = s.io.screen;
  ui::normalColors(screen, st.colors);
  resetForRestart(st);
  screen.clear();
  ui::BOR(screen, st.colors);
  ui::TL4(screen, " Welcome to LOBECAD", st.files.currentDirectory, st.colors);
  ui::BL2(screen, st.colors, st.files.fileName);
  ui::normalColors(screen, st.colors);
  showStartupNotice(s);

  const ui::Menu startMenu{
      "Program Options", {"  Use Saved File dimensions  ", "  New Design                 "}, "0", 1};
  const int choice = ui::PM5(s.io, startMenu, st.colors, st.colors);
  switch (choice) {
    // A declined quit comes back to a freshly drawn start screen.
    case 0: return runQuitConfirmation(s) ? FlowPoint::end : FlowPoint::restart;
    case 1:
      ui::BOR(screen, st.colors);
      ui::TL4(screen, " Load Files", st.files.currentDirectory, st.colors);
      return FlowPoint::loadStep;
    case 2: return FlowPoint::newDesign;
    default:
      // Ctrl-Z chooses nothing here: the start screen again.
      return FlowPoint::restart;
  }
}

}  // namespace lobecad::flow
