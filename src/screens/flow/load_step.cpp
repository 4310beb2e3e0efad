#include "files/design_dialogs.h"
#include "formats/design_file.h"
#include "flow/screens.h"
#include "ui/screen_routines.h"

namespace lobecad::flow {

using state::FlowPoint;
using state::Session;

FlowPoint runLoadStep(Session& s) {
  if (files::LF5(s) == files::DialogEnd::GivenUp) {
    s.io.screen.clear();
    return FlowPoint::Restart;
  }
  return FlowPoint::AfterLoad;
}

FlowPoint runAfterLoad(Session& s) {
  auto& st = s.state;
  for (int row = 2; row <= 24; ++row) ui::CL1(s.io.screen, row);
  st.entry.loadedFromFile = true;
  // The file's unit code was checked as it was read.
  st.design.applyUnitCode();
  // A loaded design keeps its own diameters: the diameter question is skipped.
  return FlowPoint::TableEditor;
}

}  // namespace lobecad::flow
