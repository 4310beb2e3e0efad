#pragma once
// The graphics canvas in braille characters: one character per 8 x 8 cell,
// 2 x 4 dots, each dot standing for 4 x 2 pixels.
#include <vector>

#include "platform/graphics_screen.h"
#include "terminal/bitmap.h"

namespace lobecad::terminal {

// The braille character (U+2800 to U+28FF) of the cell at 1-based row and
// column; a dot is set when any pixel of its 4 x 2 block is, so thin lines
// survive.
char32_t brailleCell(const Bitmap& canvas, int row, int col);

struct BrailleCell {
  char32_t ch = U' ';
  bool highlight = false;  // shown in reverse video
  bool operator==(const BrailleCell&) const = default;
};

// The whole canvas as 25 x 80 cells, row by row, drawn so that it reads as
// text: a text cell shows its character; a glyph label shows its characters in
// the cells where they stand; the start and end marks are O and X in their
// cells (their dots are not shown); the sweep curve is braille in the highlight; the grid and the circles
// are braille in the normal colour. An empty cell is a blank.
std::vector<BrailleCell> brailleScreen(const platform::GraphicsScreen& canvas);

}  // namespace lobecad::terminal
