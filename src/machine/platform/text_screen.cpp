#include "platform/text_screen.h"

#include "core/runtime_error.h"

namespace lobecad::platform {

namespace {

constexpr int scrollBottom = 24;  // rows 1 to 24 scroll; row 25 stays put

constexpr int siteLocate = 200;
constexpr int siteColors = 201;
constexpr int siteCell = 202;
constexpr int siteRowText = 203;
constexpr int siteShape = 204;

bool inside(int row, int col) { return row >= 1 && row <= TextScreen::rows && col >= 1 && col <= TextScreen::cols; }

int index(int row, int col) { return (row - 1) * TextScreen::cols + (col - 1); }

}  // namespace

void TextScreen::clear() {
  const Cell blank{' ', currentAttribute()};
  cells_.fill(blank);
  row_ = 1;
  col_ = 1;
  pendingWrap_ = false;
  touch();
}

void TextScreen::locate(int row, int col) {
  if (!inside(row, col)) throw core::RuntimeError(core::errc::illegalFunctionCall, siteLocate);
  row_ = row;
  col_ = col;
  pendingWrap_ = false;
  touch();
}

void TextScreen::setCursorVisible(bool visible) {
  cursorVisible_ = visible;
  touch();
}

void TextScreen::setCursorShape(int start, int stop) {
  if (start < 0 || start > 31 || stop < 0 || stop > 31)
    throw core::RuntimeError(core::errc::illegalFunctionCall, siteShape);
  shapeStart_ = start;
  shapeStop_ = stop;
  touch();
}

void TextScreen::setColors(int fg, int bg) {
  if (fg < 0 || fg > 31 || bg < 0 || bg > 31) throw core::RuntimeError(core::errc::illegalFunctionCall, siteColors);
  fg_ = fg;
  bg_ = bg & 15;
  touch();
}

std::uint8_t TextScreen::currentAttribute() const {
  const int blink = fg_ >= 16 ? 0x80 : 0;
  return static_cast<std::uint8_t>(blink | ((bg_ & 7) << 4) | (fg_ & 15));
}

// Writing column 80 leaves the wrap pending, so that text ending exactly at
// the right edge (the status bar on row 25) moves nothing; only the next
// character goes to the next row.
void TextScreen::print(std::string_view text) {
  bool afterCarriageReturn = false;
  for (const char c : text) {
    if (c == '\r' || c == '\n') {
      // "\r\n" is one line end.
      if (!(c == '\n' && afterCarriageReturn)) newLine();
      afterCarriageReturn = c == '\r';
      continue;
    }
    afterCarriageReturn = false;
    if (pendingWrap_) advance();
    cells_[index(row_, col_)] = Cell{static_cast<std::uint8_t>(c), currentAttribute()};
    if (col_ == cols)
      pendingWrap_ = true;
    else
      ++col_;
  }
  touch();
}

void TextScreen::newLine() {
  advance();
  touch();
}

// To column 1 of the next row. On row 24 the scrolling area moves up; on row
// 25 the cursor stays on row 25, because that row is outside the scrolling
// area and nothing may be pushed off the screen from there.
void TextScreen::advance() {
  pendingWrap_ = false;
  col_ = 1;
  if (row_ == scrollBottom)
    scrollUp();
  else if (row_ < scrollBottom)
    ++row_;
}

void TextScreen::scrollUp() {
  for (int r = 1; r < scrollBottom; ++r)
    for (int c = 1; c <= cols; ++c) cells_[index(r, c)] = cells_[index(r + 1, c)];
  const Cell blank{' ', currentAttribute()};
  for (int c = 1; c <= cols; ++c) cells_[index(scrollBottom, c)] = blank;
}

void TextScreen::putCell(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  if (!inside(row, col)) return;
  cells_[index(row, col)] = Cell{ch, attr};
  touch();
}

const Cell& TextScreen::cell(int row, int col) const {
  if (!inside(row, col)) throw core::RuntimeError(core::errc::illegalFunctionCall, siteCell);
  return cells_[index(row, col)];
}

std::string TextScreen::rowText(int row) const {
  if (row < 1 || row > rows) throw core::RuntimeError(core::errc::illegalFunctionCall, siteRowText);
  std::string text(cols, ' ');
  for (int c = 1; c <= cols; ++c) text[c - 1] = static_cast<char>(cells_[index(row, c)].ch);
  return text;
}

}  // namespace lobecad::platform
