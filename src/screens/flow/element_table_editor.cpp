#include <string>

#include "core/picture.h"
#include "core/text_number.h"
#include "engine/design.h"
#include "flow/screens.h"
#include "platform/keyboard.h"
#include "ui/field_editor.h"
#include "ui/screen_routines.h"

namespace lobecad::flow {

using state::FlowPoint;
using state::Session;

namespace {

using engine::DesignColumn;

constexpr const char* lengthPicture = "###.####";
constexpr const char* diameterPicture = "##.#####";

// An element's cells stand on the screen row below its number.
int screenRow(int element) { return element + 1; }

// Where a column's field starts.
int screenColumn(DesignColumn column) {
  switch (column) {
    case DesignColumn::length: return 22;
    case DesignColumn::spacing: return 44;
    case DesignColumn::diameter: break;
  }
  return 66;
}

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
  for (int element = 1; element <= n; ++element) {
    const int row = screenRow(element);
    const double length = d.value(element, DesignColumn::length);
    if (length != 0) printValue(screen, row, 23, lengthPicture, length);
    if (element > 1) {
      const double spacing = d.value(element, DesignColumn::spacing);
      if (spacing != 0) printValue(screen, row, 45, lengthPicture, spacing);
    }
    const double diameter = d.value(element, DesignColumn::diameter);
    if (diameter != 0 && (element > 1 || length != 0)) printValue(screen, row, 67, diameterPicture, diameter);
  }
}

// The default diameters of a new design go into the table on its first drawing.
void applyDefaultDiameters(Session& s) {
  auto& st = s.state;
  if (st.entry.loadedFromFile || st.entry.defaultsApplied) return;
  auto& d = st.design;
  const double diameter = core::textToNumber(st.entry.defaultDiameter);
  for (int element = 1; element <= d.elementCount; ++element) {
    d.text(element, DesignColumn::diameter) = st.entry.defaultDiameter;
    printValue(s.io.screen, screenRow(element), 67, diameterPicture, diameter);
  }
  st.entry.defaultsApplied = true;
}

// The cursor's cell; one element past the last ends the editing.
struct CellPosition {
  int element = 1;
  DesignColumn column = DesignColumn::length;
};

DesignColumn nextColumn(DesignColumn column) {
  return column == DesignColumn::length ? DesignColumn::spacing : DesignColumn::diameter;
}

DesignColumn previousColumn(DesignColumn column) {
  return column == DesignColumn::diameter ? DesignColumn::spacing : DesignColumn::length;
}

// The reflector's spacing is fixed and no editing stop.
void skipRule(CellPosition& p) {
  if (p.column == DesignColumn::spacing && p.element == 1) p.column = DesignColumn::diameter;
}

void advance(CellPosition& p) {
  if (p.column == DesignColumn::diameter) {
    ++p.element;
    p.column = DesignColumn::length;
    return;
  }
  p.column = nextColumn(p.column);
  skipRule(p);
}

// The cell as the table shows it once the cursor has left it.
void redrawCell(Session& s, const CellPosition& p) {
  auto& screen = s.io.screen;
  const int row = screenRow(p.element);
  const int col = screenColumn(p.column) + 1;
  screen.locate(row, col);
  screen.print(std::string(10, ' '));
  printValue(screen, row, col, core::pictureFormat(engine::DesignTable::decimals(p.column)),
             s.state.design.value(p.element, p.column));
}

// The first cell of value 0, column by column; the reflector's spacing passes.
// Also files the reflector's spacing as "0", the origin every save writes.
bool findZeroCell(engine::DesignTable& d, CellPosition& found) {
  d.text(1, DesignColumn::spacing) = "0";
  const auto zero = d.firstZeroCell();
  if (zero) found = {zero->element, zero->column};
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

  const int last = d.elementCount;
  bool checkPending = false;
  for (;;) {
    if (p.element == last + 1) {
      CellPosition zero;
      if (findZeroCell(d, zero)) {
        ui::BD(s.io);
        p = zero;
        checkPending = true;
      } else {
        d.toGeometry(st.geometry);
        return FlowPoint::mainMenu;
      }
    }
    screen.locate(screenRow(p.element), screenColumn(p.column));
    const ui::FieldResult field = ui::GK6(s.io, 10, st.chars.numericChars, d.text(p.element, p.column),
                                          engine::DesignTable::decimals(p.column), st.colors);
    const std::string& value = field.text;

    if (field.escaped()) {
      p.element = last + 1;
      continue;
    }
    const bool navigation = field.end == ui::FieldEnd::navigation && value[0] != platform::keys::del;
    if (navigation) {
      redrawCell(s, p);
      switch (value[0]) {
        case platform::keys::up:
          p.element = p.element == 1 ? last : p.element - 1;
          skipRule(p);
          break;
        case platform::keys::down:
          p.element = p.element == last ? 1 : p.element + 1;
          skipRule(p);
          break;
        case platform::keys::right:
          p.column = p.column == DesignColumn::diameter ? DesignColumn::length : nextColumn(p.column);
          skipRule(p);
          break;
        case platform::keys::left:
          p.column = p.column == DesignColumn::length ? DesignColumn::diameter : previousColumn(p.column);
          break;
        case platform::keys::home:
        case platform::keys::pageUp: p = {1, DesignColumn::length}; break;
        case platform::keys::end:
        case platform::keys::pageDown: p = {last, DesignColumn::diameter}; break;
        default: break;
      }
      continue;
    }
    // Enter on an empty or zero entry keeps the text; anything else (a typed
    // value, or Del, whose code stands for itself and reads as 0) replaces it.
    if (value != "\r") d.text(p.element, p.column) = value;
    redrawCell(s, p);
    if (checkPending) {
      p.element = last + 1;
    } else {
      advance(p);
    }
  }
}

}  // namespace lobecad::flow
