/*
 * Fills the session state that the later screens draw with, then hands over to the restart point.
 * The colours are read before the screen is cleared, so that the clearing already uses them.
 */
#include <string>

#include "files/directory_dialogs.h"
#include "files/screen_config.h"
#include "flow/screens.h"
#include "ui/char_sets.h"
#include "ui/screen_routines.h"

namespace lobecad::flow {

using state::FlowPoint;
using state::Session;

FlowPoint runStartup(Session& s) {
  auto& st = s.state;
  auto& screen = s.io.screen;
  screen.setBorder(0);
  const files::ScreenConfig config = files::readScreenConfig(s.io.files);
  st.colors = config.colors;
  // Only stored here; the restart screen shows it after its own clearing.
  st.startupNotice = config.notice;
  st.chars = ui::buildCharSets();
  // Default diameters exist only once a new design has asked for them.
  st.entry.defaultsApplied = true;
  ui::normalColors(screen, st.colors);
  screen.clear();
  std::string tail;
  std::string drive;
  files::GD5(s, files::ListingMode::currentDirectory, tail, drive);
  ui::normalColors(screen, st.colors);
  return FlowPoint::restart;
}

}  // namespace lobecad::flow
