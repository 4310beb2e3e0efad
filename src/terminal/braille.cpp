#include "terminal/braille.h"

#include <algorithm>
#include <climits>

#include "platform/code_page.h"

namespace lobecad::terminal {

namespace {

using platform::GraphicsScreen;
using platform::Ink;

// The braille character of the 8 x 8 cell whose top-left pixel is (left,
// top), a dot set where on(x, y) holds for any pixel of its 4 x 2 block.
template <typename On>
char32_t brailleDots(int left, int top, On on) {
  // Dot bits by (dot row, dot column): the left column is dots 1, 2, 3, 7,
  // the right one dots 4, 5, 6, 8.
  static constexpr int dotBit[4][2] = {{0, 3}, {1, 4}, {2, 5}, {6, 7}};
  char32_t bits = 0;
  for (int dy = 0; dy < 4; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      bool set = false;
      for (int y = top + dy * 2; y < top + dy * 2 + 2 && !set; ++y)
        for (int x = left + dx * 4; x < left + dx * 4 + 4 && !set; ++x) set = on(x, y);
      if (set) bits |= 1u << dotBit[dy][dx];
    }
  return U'\u2800' + bits;
}

// The marks are shown by their letters alone, which the dots around would blur.
bool isCurve(Ink ink) { return ink == Ink::curve; }
bool isGrid(Ink ink) { return ink == Ink::grid || ink == Ink::circle; }

constexpr int rows = GraphicsScreen::textRows;
constexpr int cols = GraphicsScreen::textCols;

std::size_t cellIndex(int row, int col) { return static_cast<std::size_t>((row - 1) * cols + (col - 1)); }

// The cell holding pixel (x, y), or false when it is off the canvas.
bool cellOf(int x, int y, int& row, int& col) {
  if (x < 0 || x >= GraphicsScreen::width || y < 0 || y >= GraphicsScreen::height) return false;
  row = y / 8 + 1;
  col = x / 8 + 1;
  return true;
}

// Where a mark's pixels are centred: the middle of the box around them.
bool markCell(const GraphicsScreen& canvas, Ink mark, int& row, int& col) {
  int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
  for (int y = 0; y < GraphicsScreen::height; ++y)
    for (int x = 0; x < GraphicsScreen::width; ++x)
      if (canvas.inkAt(x, y) == mark) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  return maxX >= 0 && cellOf((minX + maxX) / 2, (minY + maxY) / 2, row, col);
}

}  // namespace

char32_t brailleCell(const Bitmap& canvas, int row, int col) {
  return brailleDots((col - 1) * 8, (row - 1) * 8, [&](int x, int y) { return canvas.at(x, y); });
}

std::vector<BrailleCell> brailleScreen(const GraphicsScreen& canvas) {
  std::vector<BrailleCell> cells(static_cast<std::size_t>(rows * cols));
  std::vector<bool> taken(cells.size(), false);
  auto put = [&](int row, int col, char32_t ch, bool highlight) {
    std::size_t i = cellIndex(row, col);
    if (taken[i]) return;
    cells[i] = {ch, highlight};
    taken[i] = true;
  };

  // First come first served: text, marks, labels, then the dots.
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) {
      std::uint8_t text = canvas.textAt(r, c);
      if (text != 0 && text != ' ') put(r, c, platform::cp437ToUnicode(text), false);
    }
  for (auto [mark, letter] : {std::pair{Ink::startMark, U'O'}, {Ink::endMark, U'X'}}) {
    int r = 0, c = 0;
    if (markCell(canvas, mark, r, c)) put(r, c, letter, true);
  }
  // A glyph stands in the cell that holds its middle.
  for (const platform::GlyphText& g : canvas.glyphTexts()) {
    int r = 0, c = 0;
    if (g.code != ' ' && cellOf(g.x + 4, g.y + 4, r, c)) put(r, c, platform::cp437ToUnicode(g.code), false);
  }
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) {
      int left = (c - 1) * 8, top = (r - 1) * 8;
      char32_t curve = brailleDots(left, top, [&](int x, int y) { return isCurve(canvas.inkAt(x, y)); });
      if (curve != U'\u2800') {
        put(r, c, curve, true);
        continue;
      }
      char32_t grid = brailleDots(left, top, [&](int x, int y) { return isGrid(canvas.inkAt(x, y)); });
      if (grid != U'\u2800') put(r, c, grid, false);
    }
  return cells;
}

}  // namespace lobecad::terminal
