#include "terminal/bitmap.h"

#include <algorithm>
#include <cmath>

namespace lobecad::terminal {

Bitmap canvasBitmap(const platform::GraphicsScreen& canvas) {
  using G = platform::GraphicsScreen;
  Bitmap b(G::width, G::height);
  for (int y = 0; y < G::height; ++y)
    for (int x = 0; x < G::width; ++x)
      if (canvas.pixel(x, y)) b.set(x, y);
  return b;
}

namespace {

// The canvas pixels [first, last) that destination pixel i of a scale from
// `from` to `to` pixels covers; never empty.
std::pair<int, int> span(int i, int from, int to) {
  int first = i * from / to;
  int last = std::max(first + 1, (i + 1) * from / to);
  return {first, last};
}

// The canvas's top sourceHeight rows scaled into `box` of `out`: a pixel is on
// when any canvas pixel it covers is.
void scaleInto(const Bitmap& canvas, int sourceHeight, Bitmap& out, const PixelBox& box) {
  for (int y = 0; y < box.height; ++y) {
    auto [y0, y1] = span(y, sourceHeight, box.height);
    for (int x = 0; x < box.width; ++x) {
      auto [x0, x1] = span(x, canvas.width, box.width);
      bool on = false;
      for (int sy = y0; sy < y1 && !on; ++sy)
        for (int sx = x0; sx < x1 && !on; ++sx) on = canvas.at(sx, sy);
      if (on) out.set(box.x + x, box.y + y);
    }
  }
}

}  // namespace

Bitmap scaleCells(const Bitmap& canvas, int cellWidth, int cellHeight, int cellRows) {
  int cols = canvas.width / 8;
  cellRows = std::clamp(cellRows, 0, canvas.height / 8);
  Bitmap out(cols * cellWidth, cellRows * cellHeight);
  int sourceHeight = cellRows * 8;
  scaleInto(canvas, sourceHeight, out, {0, 0, out.width, out.height});
  return out;
}

PixelBox canvasBox(int areaWidth, int areaHeight, int cellRows) {
  using G = platform::GraphicsScreen;
  cellRows = std::clamp(cellRows, 1, G::textRows);
  if (areaWidth <= 0 || areaHeight <= 0) return {};
  // Width over height as shown: 640 pixels of 5 beside 8 x cellRows of 12.
  const double aspect = (G::width * 5.0) / (8.0 * cellRows * 12.0);
  PixelBox box;
  if (static_cast<double>(areaWidth) / areaHeight > aspect) {
    box.height = areaHeight;
    box.width = std::clamp(static_cast<int>(std::lround(areaHeight * aspect)), 1, areaWidth);
  } else {
    box.width = areaWidth;
    box.height = std::clamp(static_cast<int>(std::lround(areaWidth / aspect)), 1, areaHeight);
  }
  box.x = (areaWidth - box.width) / 2;
  box.y = (areaHeight - box.height) / 2;
  return box;
}

Bitmap fitCanvas(const Bitmap& canvas, int cellWidth, int cellHeight, int cellRows) {
  cellRows = std::clamp(cellRows, 0, canvas.height / 8);
  Bitmap out(canvas.width / 8 * cellWidth, cellRows * cellHeight);
  if (cellRows == 0) return out;
  const PixelBox box = canvasBox(out.width, out.height, cellRows);
  const int sourceHeight = cellRows * 8;
  scaleInto(canvas, sourceHeight, out, box);
  return out;
}

std::vector<int> columnsUnderBox(const std::vector<bool>& filled, const PixelBox& box, int cellWidth) {
  const int cols = static_cast<int>(filled.size());
  std::vector<int> to(filled.size(), -1);
  if (cellWidth <= 0 || box.width <= 0) return to;
  int next = 0;  // the first column free
  for (int c = 0; c < cols;) {
    if (!filled[static_cast<std::size_t>(c)]) {
      ++c;
      continue;
    }
    // A run goes on over gaps of up to two blanks: words of one text.
    int end = c;
    for (;;) {
      while (end < cols && filled[static_cast<std::size_t>(end)]) ++end;
      int gap = end;
      while (gap < cols && gap - end < 3 && !filled[static_cast<std::size_t>(gap)]) ++gap;
      if (gap >= cols || gap - end >= 3) break;
      end = gap;
    }
    // The run's left edge as the picture shows it, to the nearest cell.
    const double x = box.x + static_cast<double>(c) * box.width / cols;
    int start = std::max(next, static_cast<int>(std::lround(x / cellWidth)));
    start = std::max(next, std::min(start, cols - (end - c)));
    for (int k = c; k < end && start + (k - c) < cols; ++k) to[static_cast<std::size_t>(k)] = start + (k - c);
    next = start + (end - c) + 1;
    c = end;
  }
  return to;
}

}  // namespace lobecad::terminal
