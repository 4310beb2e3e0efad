#pragma once
// One-bit pictures: the graphics canvas as the terminal shows it.
#include <cstdint>
#include <vector>

#include "platform/graphics_screen.h"

namespace lobecad::terminal {

struct Bitmap {
  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), bits(static_cast<std::size_t>(w) * h, 0) {}
  bool at(int x, int y) const { return bits[static_cast<std::size_t>(y) * width + x] != 0; }
  void set(int x, int y, bool on = true) { bits[static_cast<std::size_t>(y) * width + x] = on ? 1 : 0; }
  bool operator==(const Bitmap&) const = default;

  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bits;  // row by row, 0 or 1
};

Bitmap canvasBitmap(const platform::GraphicsScreen& canvas);

// The first `cellRows` rows of 8 x 8 cells of a canvas, scaled so that each
// cell becomes cellWidth x cellHeight pixels. A pixel is set when any canvas
// pixel it covers is set, so one-pixel lines survive a reduction.
Bitmap scaleCells(const Bitmap& canvas, int cellWidth, int cellHeight, int cellRows);

// A rectangle of pixels.
struct PixelBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelBox&) const = default;
};

// Where the first `cellRows` text rows of the canvas go in an area of
// areaWidth x areaHeight square pixels: as large as fits, centred, in the
// proportions the old 4:3 monitor gave them (the whole canvas 4:3, each canvas
// pixel 5 wide to 12 high), so that the canvas's circles come out round.
PixelBox canvasBox(int areaWidth, int areaHeight, int cellRows);

// The first `cellRows` text rows of a canvas in an area of 80 x cellRows cells
// of cellWidth x cellHeight square pixels, scaled into canvasBox of that area
// as scaleCells scales, the pixels around the box clear.
Bitmap fitCanvas(const Bitmap& canvas, int cellWidth, int cellHeight, int cellRows);

// A text row of the canvas shown as cells below a picture drawn by fitCanvas
// (the canvas's last row on a terminal of exactly 25 rows): for each of its 80
// cells, the terminal column (0-based) it goes to, or -1 for a blank one left
// out. Each run of text (cells that are not blank, with gaps of at most two
// blanks) starts under the picture's column for it, one blank after the run
// before it at the earliest, and stays whole where the row has room.
std::vector<int> columnsUnderBox(const std::vector<bool>& filled, const PixelBox& box, int cellWidth);

}  // namespace lobecad::terminal
