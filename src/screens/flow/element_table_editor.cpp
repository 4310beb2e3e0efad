#include <string>

#include "core/picture.h"
#include "core/text_number.h"
#include "engine/design.h"
#include "flow/screens.h"
#include "formats/design_file.h"
#include "platform/keyboard.h"
#include "ui/field_editor.h"
#include "ui/screen_routines.h"

namespace lobecad::flow {

using state::FlowPoint;
using state::Session;

namespace {

constexpr const char* lengthPicture = "###.####";
constexpr const char* diameterPicture = "##.#####";

int decimalsOf(int column) { return column == 3 ? 5 : 4; }

// Row 1: the column headings between two bars, all in reverse video.
void drawHeader(Session& s) {
  const auto& d = s.state.design;
  const auto& c = s.state.colors;
  std::string line(80, ' ');
  auto place = [&line](int col, const std::string& text) { line.replace(col - 1, text.size(), text); };
  place(2, " ELEMENT ");
  place(23, "LENGTH (" + d.lengthUnitLabel + ")");
  place(42, "SPAC. TO REF. (" + d.lengthUnitLabel + ")");
  place(64, "ELE. DIA. (" + d.diameterUnitLabel + ")  ");
  line.resize(80);
  line.front() = static_cast<char>(179);
  line.back() = static_cast<char>(179);
  ui::fastPrint(s.io.screen, line, 1, 1, ui::attributeByte(c.bg, c.fg));
}

void printValue(platform::TextScreen& screen, int row, int col, const std::string& picture, double value) {
  screen.locate(row, col);
  ui::printInFrame(screen, core::formatPicture(picture, value));
}

void drawTable(Session& s) {
  auto& st = s.state;
  auto& screen = s.io.screen;
  const auto& d = st.design;
  const int n = d.elementCount;
  ui::normalColors(screen, st.colors);
  screen.clear();
  ui::BL2(screen, st.colors, st.files.fileName);
  drawHeader(s);
  ui::BOR(screen, st.colors);
  ui::normalColors(screen, st.colors);

  screen.locate(2, 2);
  screen.print(" Reflector");
  screen.locate(2, 51);
  screen.print(" 0");  // the reflector's spacing is fixed
  screen.locate(3, 3);
  screen.print("Driven");
  for (int row = 4; row <= n + 1; ++row) {
    screen.locate(row, 3);
    screen.print("Director  " + std::to_string(row - 3) + " ");
  }
  for (int row = 2; row <= n + 1; ++row) {
    const double length = core::textToNumber(d.cell(1, row));
    if (length != 0) printValue(screen, row, 23, lengthPicture, length);
    if (row > 2) {
      const double spacing = core::textToNumber(d.cell(2, row));
      if (spacing != 0) printValue(screen, row, 45, lengthPicture, spacing);
    }
    const double diameter = core::textToNumber(d.cell(3, row));
    if (diameter != 0 && (row > 2 || length != 0)) printValue(screen, row, 67, diameterPicture, diameter);
  }
}

// The default diameters of a new design go into the table on its first drawing.
void applyDefaultDiameters(Session& s) {
  auto& st = s.state;
  if (st.entry.loadedFromFile || st.entry.defaultsApplied) return;
  auto& d = st.design;
  const double diameter = core::textToNumber(st.entry.defaultDiameter);
  for (int row = 2; row <= d.elementCount + 1; ++row) {
    d.cell(3, row) = st.entry.defaultDiameter;
    printValue(s.io.screen, row, 67, diameterPicture, diameter);
  }
  st.entry.defaultsApplied = true;
}

struct CellPosition {
  int row = 2;
  int column = 1;
};

// The reflector's spacing is fixed and no editing stop.
void skipRule(CellPosition& p) {
  if (p.column == 2 && p.row == 2) p.column = 3;
}

void advance(CellPosition& p) {
  ++p.column;
  skipRule(p);
  if (p.column == 4) {
    ++p.row;
    p.column = 1;
  }
}

// The cell as the table shows it once the cursor has left it.
void redrawCell(Session& s, const CellPosition& p) {
  auto& screen = s.io.screen;
  const int col = 22 * p.column + 1;
  screen.locate(p.row, col);
  screen.print(std::string(10, ' '));
  printValue(screen, p.row, col, core::pictureFormat(decimalsOf(p.column)),
             core::textToNumber(s.state.design.cell(p.column, p.row)));
}

// The first cell of value 0, column by column; the reflector's spacing passes.
// Also files the reflector's spacing as "0", the origin every save writes.
bool findZeroCell(engine::AntennaDesign& d, CellPosition& found) {
  d.cell(2, 2) = "0";
  const auto zero = formats::firstZeroCell(d);
  if (zero) found = {zero->row, zero->column};
  return zero.has_value();
}

}  // namespace

FlowPoint runTableEditor(Session& s) {
  auto& st = s.state;
  auto& screen = s.io.screen;
  auto& d = st.design;
  drawTable(s);
  CellPosition p;
  applyDefaultDiameters(s);

  const int lastRow = d.elementCount + 1;
  bool checkPending = false;
  for (;;) {
    if (p.row == lastRow + 1) {
      CellPosition zero;
      if (findZeroCell(d, zero)) {
        ui::BD(s.io);
        p = zero;
        checkPending = true;
      } else {
        engine::convertDesign(d, st.geometry);
        return FlowPoint::mainMenu;
      }
    }
    screen.locate(p.row, 22 * p.column);
    const ui::FieldResult field =
        ui::GK6(s.io, 10, st.chars.numericChars, d.cell(p.column, p.row), decimalsOf(p.column), st.colors);
    const std::string& value = field.text;

    if (field.escaped()) {
      p.row = lastRow + 1;
      continue;
    }
    const bool navigation = field.end == ui::FieldEnd::navigation && value[0] != platform::keys::del;
    if (navigation) {
      redrawCell(s, p);
      switch (value[0]) {
        case platform::keys::up:
          p.row = p.row == 2 ? lastRow : p.row - 1;
          skipRule(p);
          break;
        case platform::keys::down:
          p.row = p.row == lastRow ? 2 : p.row + 1;
          skipRule(p);
          break;
        case platform::keys::right:
          p.column = p.column == 3 ? 1 : p.column + 1;
          skipRule(p);
          break;
        case platform::keys::left:
          p.column = p.column == 1 ? 3 : p.column - 1;
          break;
        case platform::keys::home:
        case platform::keys::pageUp:
          p = {2, 1};
          break;
        case platform::keys::end:
        case platform::keys::pageDown:
          p = {lastRow, 3};
          break;
        default:
          break;
      }
      continue;
    }
    // Enter on an empty or zero entry keeps the text; anything else (a typed
    // value, or Del, whose code stands for itself and reads as 0) replaces it.
    if (value != "\r") d.cell(p.column, p.row) = value;
    redrawCell(s, p);
    if (checkPending) {
      p.row = lastRow + 1;
    } else {
      advance(p);
    }
  }
}

}  // namespace lobecad::flow
