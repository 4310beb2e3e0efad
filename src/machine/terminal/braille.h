#pragma once
// The graphics canvas in braille characters: one character per 8 x 8 cell,
// 2 x 4 dots, each dot standing for 4 x 2 pixels.
#include <string>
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
  bool highlight = false;   // shown in reverse video
  bool vswrCircle = false;  // the 2:1 VSWR circle, in a colour of its own
  bool operator==(const BrailleCell&) const = default;
};

// The whole canvas as 25 x 80 cells, row by row, drawn so that it reads as
// text: a text cell shows its character; the start and end marks are O and X
// in their cells (their dots are not shown; a mark whose cell the other took
// stands beside it); the sweep curve is braille in the highlight; a glyph
// label shows its characters whole, in cells that neither the curve nor a mark
// holds (moved a column or two, or a row, when it must; left out when no place
// is free); the 2:1 VSWR circle is braille of its own colour, the grid and the
// outer circle braille in the normal colour. An empty cell is a blank.
std::vector<BrailleCell> brailleScreen(const platform::GraphicsScreen& canvas);

// A picture to be read in braille as text: its strokes as two layers of dots
// of one size, 2 x 4 dots a cell, and what stands on them in characters.
enum class TextAlign { left, centre, right };

struct PictureText {
  std::string text;  // UTF-8
  double x = 0;      // dots: the point the alignment names, on the text's middle line
  double y = 0;
  TextAlign align = TextAlign::left;
  double size = 0;  // the larger texts find their places first
};

struct PictureMark {
  char32_t letter = U'O';
  double x = 0;  // dots
  double y = 0;
};

struct BraillePicture {
  Bitmap grid;  // in the normal colour
  Bitmap data;  // in the highlight; the grid's size, or empty
  std::vector<PictureText> texts;
  std::vector<PictureMark> marks;
  int columns = 0;  // how far right texts may reach, in cells; the picture's own width at least
  int rows = 0;     // how far down texts may reach, in cells, below the picture; its own height at least
};

// The picture as rows of cells. The marks come first, each its letter in the
// highlight in the cell where it stands (beside it when an earlier mark has
// that cell). Then the texts, larger ones first, each whole in the row and
// columns where it stands, or moved a column or two, or a row, to keep clear
// of those placed before it (a blank between two texts, and after a mark) and
// of the data; where no place is clear of the data, the text stands where it
// covers the least of it, and the data's cells show through. A text wider than
// the room is broken into lines, one row under another where the picture is
// blank. A line with no room in the picture goes in the rows below it, as far
// as `rows` reaches; only rows that some text takes are added; a text that
// finds no room at all is left out from that line on. The cells left show the
// data's dots in the highlight, or else the grid's; a cell with neither is a
// blank.
std::vector<std::vector<BrailleCell>> brailleCells(const BraillePicture& picture);

}  // namespace lobecad::terminal
