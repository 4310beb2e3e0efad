#include "platform/graphics_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/rounding.h"
#include "core/runtime_error.h"

namespace lobecad::platform {

namespace {

constexpr int siteCoordinate = 220;
constexpr int siteTextPosition = 221;

// Drawing coordinates were 16-bit integers: anything beyond is an overflow,
// which also keeps a line from running on for ever.
constexpr double coordinateLimit = 32767;

// Real coordinates become pixels as every real becomes an integer here: to the
// nearest, halves to the even neighbour.
int toCoordinate(double v) {
  const double r = core::roundHalfEven(v);
  if (!(std::fabs(r) <= coordinateLimit)) throw core::RuntimeError(core::errc::overflow, siteCoordinate);
  return static_cast<int>(r);
}

void checkCell(int row, int col) {
  if (row < 1 || row > GraphicsScreen::textRows || col < 1 || col > GraphicsScreen::textCols)
    throw core::RuntimeError(core::errc::illegalFunctionCall, siteTextPosition);
}

}  // namespace

GraphicsScreen::GraphicsScreen() : pixels_(static_cast<std::size_t>(width * height), Ink::none) { text_.fill(' '); }

void GraphicsScreen::enter() {
  clear();
  active_ = true;
}

void GraphicsScreen::leave() {
  clear();
  active_ = false;
}

void GraphicsScreen::clear() {
  std::fill(pixels_.begin(), pixels_.end(), Ink::none);
  glyphs_.clear();
  text_.fill(' ');
  ink_ = Ink::grid;
  ++revision_;
}

void GraphicsScreen::plot(int x, int y, Ink ink) {
  if (x < 0 || x >= width || y < 0 || y >= height) return;
  pixels_[static_cast<std::size_t>(y * width + x)] = ink;
}

Ink GraphicsScreen::inkAt(int x, int y) const {
  if (x < 0 || x >= width || y < 0 || y >= height) return Ink::none;
  return pixels_[static_cast<std::size_t>(y * width + x)];
}

void GraphicsScreen::noteGlyph(std::uint8_t code, double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > coordinateLimit || std::fabs(y) > coordinateLimit)
    return;
  glyphs_.push_back({code, static_cast<int>(core::roundHalfEven(x)), static_cast<int>(core::roundHalfEven(y))});
}

void GraphicsScreen::setPixel(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  const double rx = core::roundHalfEven(x);
  const double ry = core::roundHalfEven(y);
  if (rx < 0 || rx >= width || ry < 0 || ry >= height) return;
  plot(static_cast<int>(rx), static_cast<int>(ry), ink_);
  ++revision_;
}

bool GraphicsScreen::pixel(int x, int y) const { return inkAt(x, y) != Ink::none; }

void GraphicsScreen::line(double x1, double y1, double x2, double y2, std::uint16_t style) {
  int ax = toCoordinate(x1), ay = toCoordinate(y1);
  int bx = toCoordinate(x2), by = toCoordinate(y2);
  const bool steep = std::abs(by - ay) > std::abs(bx - ax);
  // The style runs from the left end (the top end when steep), whichever end
  // the caller named first.
  if (steep ? ay > by : ax > bx) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  const int dMajor = steep ? by - ay : bx - ax;
  const int dMinor = std::abs(steep ? bx - ax : by - ay);
  const int minorStep = (steep ? bx >= ax : by >= ay) ? 1 : -1;
  int error = 2 * dMinor - dMajor;
  int major = steep ? ay : ax;
  int minor = steep ? ax : ay;
  for (int i = 0; i <= dMajor; ++i) {
    if ((style >> (15 - i % 16)) & 1) {
      if (steep)
        plot(minor, major, ink_);
      else
        plot(major, minor, ink_);
    }
    if (error > 0) {
      minor += minorStep;
      error -= 2 * dMajor;
    }
    error += 2 * dMinor;
    ++major;
  }
  ++revision_;
}

// Sampled along both axes, so that the outline stays closed where it runs
// flat as well as where it runs steep.
void GraphicsScreen::circle(double cx, double cy, double r) {
  const int x0 = toCoordinate(cx), y0 = toCoordinate(cy);
  toCoordinate(r);
  if (!(r >= 0)) return;
  const double rx = r;
  const double ry = r * 5 / 12;
  auto four = [&](int dx, int dy) {
    plot(x0 + dx, y0 + dy, ink_);
    plot(x0 - dx, y0 + dy, ink_);
    plot(x0 + dx, y0 - dy, ink_);
    plot(x0 - dx, y0 - dy, ink_);
  };
  for (int ix = 0; ix <= static_cast<int>(std::floor(rx)); ++ix) {
    const double t = rx > 0 ? ix / rx : 0;
    four(ix, static_cast<int>(std::round(ry * std::sqrt(std::max(0.0, 1 - t * t)))));
  }
  for (int iy = 0; iy <= static_cast<int>(std::floor(ry)); ++iy) {
    const double t = ry > 0 ? iy / ry : 0;
    four(static_cast<int>(std::round(rx * std::sqrt(std::max(0.0, 1 - t * t)))), iy);
  }
  ++revision_;
}

// A character replaces the whole 8 x 8 cell, as text on a graphics screen
// did; what does not fit before column 80 is dropped.
void GraphicsScreen::printText(int row, int col, std::string_view text) {
  checkCell(row, col);
  for (const char ch : text) {
    if (col > textCols) break;
    const auto code = static_cast<std::uint8_t>(ch);
    text_[static_cast<std::size_t>((row - 1) * textCols + (col - 1))] = code;
    const auto& rows = glyph(code);
    for (int j = 0; j < 8; ++j)
      for (int b = 0; b < 8; ++b)
        plot(8 * (col - 1) + b, 8 * (row - 1) + j, (rows[j] >> (7 - b)) & 1 ? Ink::text : Ink::none);
    ++col;
  }
  ++revision_;
}

std::uint8_t GraphicsScreen::textAt(int row, int col) const {
  checkCell(row, col);
  return text_[static_cast<std::size_t>((row - 1) * textCols + (col - 1))];
}

std::string GraphicsScreen::textRow(int row) const {
  checkCell(row, 1);
  const auto* begin = text_.data() + (row - 1) * textCols;
  return std::string(begin, begin + textCols);
}

int GraphicsScreen::pixelCount() const {
  return static_cast<int>(pixels_.size() -
                          static_cast<std::size_t>(std::count(pixels_.begin(), pixels_.end(), Ink::none)));
}

}  // namespace lobecad::platform
