/*
 * Collects the answers that start a new design, each written to the session state as soon as it is
 * accepted. The order matters: the diameter question takes its default and its unit label from the
 * unit system, so the unit menu has to come first. Escape at the count or the unit menu leads back
 * to the restart point, while the diameter question repeats until it has a value. The flow then
 * goes to the table editor.
 */
#include <string>

#include "core/rounding.h"
#include "core/text_number.h"
#include "flow/screens.h"
#include "ui/field_editor.h"
#include "ui/menus.h"
#include "ui/screen_routines.h"
#include "ui/title_bar.h"

namespace lobecad::flow {

using state::FlowPoint;
using state::Session;

namespace {

struct UnitChoice {
  engine::UnitSystem system;
  const char* defaultDiameter;
  const char* defaultLine;
};

// In the order of the unit menu, because the choice is used as an index. The two defaults are one
// size: 0.875 in. times 2.54 is 2.2225 cm.
constexpr UnitChoice unitChoices[] = {
    {engine::UnitSystem::FeetInches, "0.875", "Default Element Diameter = 0.875 in."},
    {engine::UnitSystem::MetersCentimeters, "2.2225", "Default Element Diameter = 2.2225 cm."},
    {engine::UnitSystem::InchesInches, "0.875", "Default Element Diameter = 0.875 in."},
    {engine::UnitSystem::CentimetersCentimeters, "2.2225", "Default Element Diameter = 2.2225 cm."},
};

// Null when the design's system has no row here, as with UnitSystem::none. askDefaultDiameter uses
// the result without a test, so it may run only once units are chosen.
const UnitChoice* chosenUnits(const engine::DesignTable& d) {
  for (const auto& u : unitChoices)
    if (u.system == d.unitSystem) return &u;
  return nullptr;
}

// Asks for the element count until one from 2 to 20 is given; false on Escape.
bool askElementCount(Session& s) {
  auto& st = s.state;
  auto& screen = s.io.screen;
  for (;;) {
    ui::BL2(screen, st.colors, st.files.fileName);
    // Cleared on every pass, so a refused answer is gone before the question is asked again.
    for (int row = 3; row <= 15; ++row) ui::CL1(screen, row);
    screen.locate(3, 3);
    screen.print("Total Number of Elements (Max = " + std::to_string(engine::maxElements) + ") ");
    const ui::FieldResult field = ui::GK6(s.io, 2, st.chars.numericChars, "", 0, st.colors);
    if (field.escaped()) return false;
    const std::string& count = field.text;
    // Enter alone comes back as character 13, whose value is 0.
    const double n = core::roundHalfEven(core::textToNumber(count));
    // Tested before the cast below, so the narrow integer only receives 2 to 20. Enter alone gives
    // 0 and is refused like 1 or 21.
    if (n < 2 || n > engine::maxElements) {
      ui::BD(s.io);
      continue;
    }
    st.design.elementCount = static_cast<std::int16_t>(n);
    ui::CL1(screen, 3);
    screen.locate(3, 3);
    screen.print("The number of elements is " + count);
    return true;
  }
}

// The unit menu; false on Escape.
bool askUnits(Session& s) {
  auto& st = s.state;
  const ui::Menu unitMenu{"  Element length / diameter  ",
                          {"  Feet / Inches              ", "  Meters / Centimeters       ",
                           "  Inches / Inches            ", "  Centimeters / Centimeters  "},
                          "0",
                          1};
  for (;;) {
    const int choice = ui::PM5(s.io, unitMenu, st.colors, st.colors);
    if (choice == 0) return false;
    if (choice < 1 || choice > 4) continue;  // Ctrl-Z chooses nothing
    // Menu choices count from 1 and the table from 0: choice 3 takes unitChoices[2], inches for
    // both.
    const UnitChoice& u = unitChoices[choice - 1];
    st.design.setUnits(u.system);
    return true;
  }
}

// The diameter question and, after N, the new value; sets defaultDiameter.
void askDefaultDiameter(Session& s) {
  auto& st = s.state;
  auto& screen = s.io.screen;
  const UnitChoice* units = chosenUnits(st.design);
  // The outer loop asks Y or N, the inner one takes the new value. Escape in the inner loop falls
  // back to the outer one; a refused value stays in the inner.
  for (;;) {
    screen.locate(5, 3);
    screen.print(units->defaultLine);
    screen.locate(6, 3);
    screen.print("Use default value   (");
    ui::reverseColors(screen, st.colors);
    screen.print("Y");
    ui::normalColors(screen, st.colors);
    screen.print("/");
    ui::reverseColors(screen, st.colors);
    screen.print("N");
    ui::normalColors(screen, st.colors);
    screen.print(") ?");
    const std::string key = ui::GK6(s.io, 0, st.chars.yesNoChars, "", 0, st.colors).text;
    // Enter arrives as a carriage return and counts as Y.
    if (key == "Y" || key == "\r") {
      st.entry.defaultDiameter = units->defaultDiameter;
      return;
    }
    if (key != "N") {
      // Escape (and Ctrl-Z) ask the question again.
      ui::CL1(screen, 6);
      continue;
    }
    for (;;) {
      ui::CL1(screen, 6);
      screen.locate(6, 3);
      screen.print("Enter new diameter value (" + st.design.diameterUnitLabel + ") ");
      const ui::FieldResult field = ui::GK6(s.io, 9, st.chars.numericChars, "", 4, st.colors);
      const std::string& value = field.text;
      if (field.escaped()) {
        ui::CL1(screen, 5);
        break;
      }
      if (core::textToNumber(value) <= 0) {
        ui::BD(s.io);
        continue;
      }
      // Kept as the text that was typed, not as the converted number.
      st.entry.defaultDiameter = value;
      return;
    }
  }
}

}  // namespace

FlowPoint runNewDesign(Session& s) {
  auto& st = s.state;
  auto& screen = s.io.screen;
  ui::BOR(screen, st.colors);
  ui::TL4(screen, " New Design", st.files.currentDirectory, st.colors);
  if (!askElementCount(s)) return FlowPoint::Restart;
  if (!askUnits(s)) return FlowPoint::Restart;
  // Leaves before defaultsApplied is reset, so the table editor is not told to put a default
  // diameter into the cells.
  if (st.entry.loadedFromFile) return FlowPoint::TableEditor;
  askDefaultDiameter(s);
  // The table editor puts the new default into every diameter cell once.
  st.entry.defaultsApplied = false;
  return FlowPoint::TableEditor;
}

}  // namespace lobecad::flow
