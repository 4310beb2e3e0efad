/*
 * Draws points, lines, circles and text on a GraphicsScreen and reads the result back pixel by
 * pixel. Exact lists of lit pixels pin down rounding, clipping and the line style mask, while
 * circles are judged by their extremes, closedness and symmetry. Text is checked twice, as
 * characters in cells and as glyph bits in the pixels, and the font has its own test because the
 * text check takes its expected pixels from it.
 */
#include "platform/graphics_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "core/runtime_error.h"
#include "support/raises.h"

namespace lobecad::platform {
namespace {

// Scans row by row and from left to right within a row, so a list compared with it directly must
// be in that order.
std::vector<std::pair<int, int>> lit(const GraphicsScreen& g) {
  std::vector<std::pair<int, int>> points;
  for (int y = 0; y < GraphicsScreen::height; ++y)
    for (int x = 0; x < GraphicsScreen::width; ++x)
      if (g.pixel(x, y)) points.emplace_back(x, y);
  return points;
}

TEST(GraphicsScreen, PixelsRoundToTheNearestHalvesToEvenAndClip) {
  GraphicsScreen g;
  g.setPixel(10.5, 20.4);  // a half goes to the even neighbour
  g.setPixel(11.5, 30.5);
  g.setPixel(-0.4, 0);     // rounds onto the screen
  g.setPixel(639.6, 100);  // rounds off it
  g.setPixel(-1, 5);
  g.setPixel(3, 200);
  // Rounding comes before clipping: 10.5 goes to 10, 11.5 to 12 and 30.5 to 30, and -0.4 becomes
  // column 0, while 639.6 becomes 640, one past the last column.
  EXPECT_EQ(lit(g), (std::vector<std::pair<int, int>>{{0, 0}, {10, 20}, {12, 30}}));
}

TEST(GraphicsScreen, LinesRunLeftToRightOrTopDownWithTheStyleMaskFromBit15) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
    std::uint16_t style;
    std::vector<std::pair<int, int>> want;
  };
  // Bit 15 of the mask belongs to the left or top end, whichever end is named first: 0xA000 has
  // bits 15 and 13 set and lights pixels 0 and 2. On the shallow slope a tie stays on the earlier
  // row: x = 1 has y 0.5 and stays at 0, x = 3 has 1.5 and stays at 1.
  const Case cases[] = {
      {"solid, named right to left", 4, 1, 0, 1, 0xFFFF, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {"mask starts at the left end", 5, 0, 0, 0, 0xA000, {{0, 0}, {2, 0}}},
      {"steep line starts at the top", 0, 3, 0, 0, 0x8000, {{0, 0}}},
      {"diagonal", 0, 0, 3, 3, 0xFFFF, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"mask repeats every 16 pixels", 0, 0, 17, 0, 0x8000, {{0, 0}, {16, 0}}},
      {"shallow slope", 0, 0, 4, 2, 0xFFFF, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {"clipped at the edge", -2, 0, 1, 0, 0xFFFF, {{0, 0}, {1, 0}}},
      {"ends on halves go to the even pixel", 2.5, 4.5, 5.5, 4.5, 0xFFFF, {{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphicsScreen g;
    g.line(c.x1, c.y1, c.x2, c.y2, c.style);
    std::vector<std::pair<int, int>> got = lit(g);
    // Both lists are brought into the same order, so a table entry may name its pixels along the
    // line.
    std::sort(got.begin(), got.end(),
              [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    std::vector<std::pair<int, int>> want = c.want;
    std::sort(want.begin(), want.end(),
              [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    EXPECT_EQ(got, want);
  }
}

TEST(GraphicsScreen, CoordinatesBeyondSixteenBitsOverflow) {
  GraphicsScreen g;
  // 40000 exceeds 32767, the largest signed 16-bit value; such an end raises an error, where one
  // merely off the screen is clipped.
  EXPECT_RAISES(g.line(0, 0, 40000, 0), core::errc::overflow);
}

TEST(GraphicsScreen, CircleCentreOnHalvesGoesToTheEvenPixel) {
  GraphicsScreen g;
  // 100.5 rounds to 100 and 51.5 to 52, so radius 5 reaches columns 95 and 105 on row 52.
  g.circle(100.5, 51.5, 5);
  EXPECT_TRUE(g.pixel(95, 52) && g.pixel(105, 52));
  EXPECT_FALSE(g.pixel(106, 52) || g.pixel(105, 51));
}

// The outline at aspect 5/12: extremes where the radii say, every lit pixel
// next to two others (closed), symmetric about both axes.
TEST(GraphicsScreen, CircleIsAClosedOutlineAtAspectFiveTwelfths) {
  for (const double r : {5.0, 67.0, 192.0}) {
    SCOPED_TRACE(r);
    GraphicsScreen g;
    g.circle(320, 100, r);
    const int rx = static_cast<int>(r);
    // The vertical radii are 2.08, 27.9 and 80, rounded to 2, 28 and 80, so even the largest
    // circle stays on the screen and its extremes can be read.
    const int ry = static_cast<int>(std::round(r * 5 / 12));
    EXPECT_TRUE(g.pixel(320 + rx, 100));
    EXPECT_TRUE(g.pixel(320 - rx, 100));
    EXPECT_TRUE(g.pixel(320, 100 - ry));
    EXPECT_TRUE(g.pixel(320, 100 + ry));
    EXPECT_FALSE(g.pixel(320, 100 - ry - 1));
    EXPECT_FALSE(g.pixel(320 + rx + 1, 100));
    EXPECT_FALSE(g.pixel(320, 100));
    for (const auto& [x, y] : lit(g)) {
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if ((dx || dy) && g.pixel(x + dx, y + dy)) ++neighbours;
      ASSERT_GE(neighbours, 2) << x << "," << y;
      // The centre is (320, 100), so 640 - x and 200 - y are the mirrored coordinates.
      ASSERT_TRUE(g.pixel(640 - x, y) && g.pixel(x, 200 - y)) << x << "," << y;
    }
  }
}

TEST(GraphicsScreen, TextGoesIntoTheCellsPixelsAndIsKeptAsText) {
  GraphicsScreen g;
  g.enter();
  g.printText(25, 78, "ABCD");  // the D does not fit
  EXPECT_EQ(g.textAt(25, 78), 'A');
  EXPECT_EQ(g.textRow(25).substr(77), "ABC");
  EXPECT_EQ(g.textRow(1), std::string(80, ' '));
  // Cell (25, 78) has its top-left pixel at (616, 192); the glyph is copied row by row.
  const auto& a = glyph('A');
  // Bit 7 of a glyph row is its leftmost pixel, hence the shift by 7 - b.
  for (int j = 0; j < 8; ++j)
    for (int b = 0; b < 8; ++b) EXPECT_EQ(g.pixel(616 + b, 192 + j), ((a[j] >> (7 - b)) & 1) != 0) << j << "," << b;
  // A blank replaces what was drawn in its cell.
  g.line(0, 0, 7, 0);
  g.printText(1, 1, " ");
  // Just the pixels of A, B and C may remain: the blank has wiped the line's eight, and nothing of
  // the D was drawn.
  EXPECT_EQ(g.pixelCount(), [&] {
    int n = 0;
    for (const char c : std::string("ABC"))
      for (auto row : glyph(c)) n += __builtin_popcount(row);
    return n;
  }());
  // A row past the last one raises an error, unlike text that runs past the right edge, which is
  // cut off.
  EXPECT_THROW(g.printText(26, 1, "x"), core::RuntimeError);
  g.leave();
  EXPECT_FALSE(g.active());
  EXPECT_EQ(g.pixelCount(), 0);
  EXPECT_EQ(g.textAt(25, 78), ' ');
}

TEST(Font, GlyphsAreDrawnForTheCharactersTheProgramShows) {
  // Every printable character, the arrows and the omega have pixels; the blank has none.
  std::string shown = "\x1a\x1b\xea";
  for (int c = '!'; c <= '~'; ++c) shown += static_cast<char>(c);
  for (const char c : shown) {
    int bits = 0;
    // The cast matters for \xea, which is negative where char is signed and would be a wrong glyph
    // index.
    for (auto row : glyph(static_cast<unsigned char>(c))) bits += __builtin_popcount(row);
    EXPECT_GT(bits, 0) << int(static_cast<unsigned char>(c));
  }
  for (auto row : glyph(' ')) EXPECT_EQ(row, 0);
  // Digits and letters are all different, and the rightmost column stays dark.
  for (int a = '0'; a <= 'z'; ++a) {
    // The dark last column keeps neighbouring characters apart. This check also covers the
    // punctuation between the digits and letters, which the comparison below leaves out.
    for (auto row : glyph(a)) EXPECT_EQ(row & 1, 0) << a;
    for (int b = a + 1; b <= 'z'; ++b)
      if (std::isalnum(a) && std::isalnum(b)) {
        EXPECT_NE(glyph(a), glyph(b)) << char(a) << char(b);
      }
  }
}

}  // namespace
}  // namespace lobecad::platform
