// The graphics canvas on a pixel terminal keeps the old monitor's proportions:
// a circle drawn on the canvas is round on the screen whatever the shape of
// the terminal's cells, and the picture is centred over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "platform/graphics_screen.h"
#include "terminal/bitmap.h"

namespace lobecad::terminal {
namespace {

struct Extent {
  int left = INT_MAX;
  int right = INT_MIN;
  int top = INT_MAX;
  int bottom = INT_MIN;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

Extent extentOf(const Bitmap& b) {
  Extent e;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (b.at(x, y)) {
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
      }
  return e;
}

struct Cell {
  int w;
  int h;
};
// Cells of usual fonts, from narrow and tall to nearly square, and the 8 x 8
// a sixel picture assumes when the terminal tells no size.
constexpr Cell cells[] = {{6, 13}, {7, 14}, {8, 16}, {9, 18}, {10, 20}, {10, 22}, {12, 24}, {8, 8}, {10, 30}};

TEST(CanvasBox, TheWholeCanvasIsFourByThreeCentredInTheArea) {
  struct Case {
    int areaWidth;
    int areaHeight;
    int rows;
    PixelBox box;
  };
  const Case cases[] = {
      {640, 400, 25, {53, 0, 533, 400}},   // wide cells: bars left and right
      {800, 750, 25, {0, 75, 800, 600}},   // tall cells: bars above and below
      {800, 600, 25, {0, 0, 800, 600}},    // exactly 4:3
      {640, 192, 24, {186, 0, 267, 192}},  // 24 rows of 8 x 8: 640 x 192 shown as 4 : 2.88
      {0, 400, 25, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(canvasBox(c.areaWidth, c.areaHeight, c.rows), c.box) << c.areaWidth << "x" << c.areaHeight;
}

TEST(CanvasBox, ACanvasCircleIsRoundAndCentredOverTheCells) {
  platform::GraphicsScreen g;
  g.enter();
  // Taller than wide on the canvas, by the old monitor's pixel shape.
  g.circle(320, 96, 192);
  const Bitmap canvas = canvasBitmap(g);
  for (int rows : {24, 25})
    for (Cell cell : cells) {
      SCOPED_TRACE(std::to_string(cell.w) + "x" + std::to_string(cell.h) + ", " + std::to_string(rows) + " rows");
      const Bitmap out = fitCanvas(canvas, cell.w, cell.h, rows);
      ASSERT_EQ(out.width, 80 * cell.w);
      ASSERT_EQ(out.height, rows * cell.h);
      const Extent e = extentOf(out);
      // Round within a pixel or two of rounding, and a part in fifty at most.
      EXPECT_NEAR(e.width(), e.height(), std::max(3.0, e.width() / 50.0)) << e.width() << " x " << e.height();
      // In the middle of the cells across, as the circle is in the canvas.
      EXPECT_NEAR(e.left + e.right, out.width, 3.0) << e.left << ".." << e.right;
    }
}

TEST(CanvasBox, NothingOutsideTheBoxAndLinesSurviveInside) {
  Bitmap canvas(640, 200);
  for (int x = 0; x < 640; ++x) canvas.set(x, 0), canvas.set(x, 199);
  for (int y = 0; y < 200; ++y) canvas.set(0, y), canvas.set(639, y);
  for (Cell cell : cells) {
    SCOPED_TRACE(std::to_string(cell.w) + "x" + std::to_string(cell.h));
    const Bitmap out = fitCanvas(canvas, cell.w, cell.h, 25);
    const PixelBox box = canvasBox(out.width, out.height, 25);
    const Extent e = extentOf(out);
    // The frame of the canvas is the frame of the box, drawn whole.
    EXPECT_EQ(e.left, box.x);
    EXPECT_EQ(e.right, box.x + box.width - 1);
    EXPECT_EQ(e.top, box.y);
    EXPECT_EQ(e.bottom, box.y + box.height - 1);
    for (int x = box.x; x < box.x + box.width; ++x) ASSERT_TRUE(out.at(x, box.y) && out.at(x, box.y + box.height - 1));
    for (int y = box.y; y < box.y + box.height; ++y) ASSERT_TRUE(out.at(box.x, y) && out.at(box.x + box.width - 1, y));
  }
}

// The canvas's last row shown as text below a sixel picture: its runs of text
// stand under the picture's columns for them, as the picture would have
// shown them, in order and whole.
TEST(CanvasBox, TextBelowThePictureStandsUnderItsPlaceInThePicture) {
  auto row = [](std::initializer_list<std::pair<int, int>> runs) {  // (first column, length), 0-based
    std::vector<bool> filled(80, false);
    for (auto [first, length] : runs)
      for (int c = first; c < first + length; ++c) filled[static_cast<std::size_t>(c)] = true;
    return filled;
  };
  // Cells of 11 x 22 on 24 rows: a box of 733 x 528 from pixel 73 of 880.
  const PixelBox box = canvasBox(880, 24 * 22, 24);
  ASSERT_EQ(box, (PixelBox{73, 0, 733, 528}));
  // The chart's last row: "NORMALIZED TO  52.0" at column 31 (0-based 30), one
  // text with its blanks, and the date in the last ten columns but one.
  const std::vector<int> to = columnsUnderBox(row({{30, 10}, {41, 2}, {45, 5}, {69, 10}}), box, 11);
  // Under 73 + 30 x 733 / 80 = 347.9 pixels: column 32; and so on.
  EXPECT_EQ(to[30], 32);
  EXPECT_EQ(to[40], 42);  // the blanks within a text stay
  EXPECT_EQ(to[41], 43);
  EXPECT_EQ(to[45], 47);
  EXPECT_EQ(to[69], 64);
  EXPECT_EQ(to[78], 73);
  for (int c : {0, 29, 50, 68, 79}) EXPECT_EQ(to[static_cast<std::size_t>(c)], -1) << c;

  // Texts that the narrower picture would crowd together keep their order, a
  // blank between them, and stay whole; one that would pass the last column
  // ends at it.
  const PixelBox narrow{200, 0, 200, 100};  // a quarter of 800 pixels
  const std::vector<int> crowded = columnsUnderBox(row({{0, 30}, {33, 10}, {75, 5}}), narrow, 10);
  EXPECT_EQ(crowded[0], 20);
  EXPECT_EQ(crowded[29], 49);
  EXPECT_EQ(crowded[33], 51);  // under 28, but after the text before it
  EXPECT_EQ(crowded[42], 60);
  EXPECT_EQ(crowded[75], 62);
  const std::vector<int> wide = columnsUnderBox(row({{70, 10}}), PixelBox{100, 0, 800, 100}, 10);
  EXPECT_EQ(wide[70], 70);
  EXPECT_EQ(wide[79], 79);
}

}  // namespace
}  // namespace lobecad::terminal
