#include "files/design_dialogs.h"
#include "flow/screens.h"
#include "ui/screen_routines.h"

namespace lobecad::flow {

FlowPoint runLoadStep(Session& s) {
  auto& st = s.state;
  st.files.answer.clear();  // an empty answer selects GD5's picking mode
  files::LF5(s);
  if (st.files.answer == "\x1b") {
    s.io.screen.clear();
    return FlowPoint::Restart;
  }
  return FlowPoint::AfterLoad;
}

FlowPoint runAfterLoad(Session& s) {
  auto& st = s.state;
  for (int row = 2; row <= 24; ++row) ui::CL1(s.io.screen, row);
  st.entry.loadedFromFile = true;
  auto& d = st.design;
  struct UnitRow {
    const char* code;
    engine::UnitSystem system;
    const char* lengthLabel;
    const char* diameterLabel;
  };
  static constexpr UnitRow units[] = {
      {"E", engine::UnitSystem::FeetInches, "ft.", "in."},
      {"M", engine::UnitSystem::MetersCentimeters, "M", "Cm"},
      {"I", engine::UnitSystem::InchesInches, "in.", "in."},
      {"C", engine::UnitSystem::CentimetersCentimeters, "Cm", "Cm"},
  };
  // Any other code keeps the unit system and labels as they were.
  for (const auto& u : units) {
    if (d.unitCode == u.code) {
      d.unitSystem = u.system;
      d.lengthUnitLabel = u.lengthLabel;
      d.diameterUnitLabel = u.diameterLabel;
      break;
    }
  }
  // A loaded design keeps its own diameters: the diameter question is skipped.
  return FlowPoint::TableEditor;
}

}  // namespace lobecad::flow
