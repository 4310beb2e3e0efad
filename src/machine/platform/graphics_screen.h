#pragma once
// The 640 x 200 two-colour graphics screen: pixels, lines with a 16-bit style
// mask, circles at the default aspect ratio, and text in 80 x 25 cells of 8 x 8.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lobecad::platform {

// What a set pixel belongs to. The canvas keeps it beside the pixel, so that a
// terminal without graphics can show each thing in its own way: labels as
// characters, the sweep in its own colour.
// circle is the chart's outer circle; vswrCircle the 2:1 VSWR circle.
enum class Ink : std::uint8_t { none, grid, circle, curve, startMark, endMark, glyph, text, vswrCircle };

// A character drawn from the 8 x 8 glyphs with the top-left corner of its cell
// at pixel (x, y), which need not be a text cell's corner.
struct GlyphText {
  std::uint8_t code = 0;
  int x = 0;
  int y = 0;
  bool operator==(const GlyphText&) const = default;
};

class GraphicsScreen {
 public:
  static constexpr int width = 640;
  static constexpr int height = 200;
  static constexpr int textRows = 25;
  static constexpr int textCols = 80;

  GraphicsScreen();

  // Switching in or out clears the canvas and its text cells.
  void enter();
  void leave();
  bool active() const { return active_; }

  // Clearing also forgets the glyph texts and sets the ink back to grid.
  void clear();
  // The ink of what is drawn from now on by setPixel, line and circle.
  void setInk(Ink ink) { ink_ = ink; }
  Ink ink() const { return ink_; }
  Ink inkAt(int x, int y) const;
  // Notes that a glyph is being drawn at pixel (x, y); its pixels follow in
  // the glyph ink.
  void noteGlyph(std::uint8_t code, double x, double y);
  const std::vector<GlyphText>& glyphTexts() const { return glyphs_; }

  // Positions are rounded to the nearest pixel, halves to the even one; pixels
  // off the screen are not drawn.
  void setPixel(double x, double y);
  bool pixel(int x, int y) const;
  // A line drawn with its points ordered left to right (top to bottom for a
  // steep line); bit 15 of the style mask decides the first pixel drawn, then
  // bit 14 and so on, repeating every 16 pixels.
  void line(double x1, double y1, double x2, double y2, std::uint16_t style = 0xFFFF);
  // Coordinates of lines and circles beyond the 16-bit range are error 6.
  // Default aspect ratio 5/12: horizontal radius r, vertical radius r * 5 / 12,
  // a closed outline.
  void circle(double cx, double cy, double r);
  // Text in the 80 x 25 grid of 8 x 8 cells (1-based; a position outside is
  // error 5), drawn with the glyphs; each character replaces its whole cell,
  // text past column 80 is dropped; the characters are also kept as text, and
  // their pixels are in the text ink.
  void printText(int row, int col, std::string_view text);
  std::uint8_t textAt(int row, int col) const;
  std::string textRow(int row) const;
  int pixelCount() const;

  std::uint64_t revision() const { return revision_; }

 private:
  void plot(int x, int y, Ink ink);

  std::vector<Ink> pixels_;  // row by row; Ink::none where the pixel is clear
  std::vector<GlyphText> glyphs_;
  std::array<std::uint8_t, textRows * textCols> text_{};
  Ink ink_ = Ink::grid;
  bool active_ = false;
  std::uint64_t revision_ = 0;
};

// Our own 8 x 8 font for codes 0 to 127 (and the omega, 234; other codes are
// blank): eight row bytes, bit 7 the leftmost pixel.
const std::array<std::uint8_t, 8>& glyph(int code);

}  // namespace lobecad::platform
