/*
 * Checks the Smith chart from its parts up to the whole picture. The mapping from impedance to
 * pixel comes first, then arcs and glyphs drawn on a bare graphics screen, then complete charts
 * run on a headless platform with scripted keys. A finished chart leaves graphics mode before it
 * returns, so the fixture copies the canvas at each wait for a key and the tests examine those
 * copies. The chart also hands back the position of every sweep point, which is compared with the
 * mapping tested first.
 */
#include "charts/smith_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "core/runtime_error.h"
#include "headless/headless_platform.h"
#include "support/raises.h"

namespace lobecad::charts {
namespace {

using platform::GraphicsScreen;

// With z = (r + jx) / z0 the reflection coefficient is (z - 1) / (z + 1). Its imaginary part moves
// the point sideways from 320 and its real part moves it down from 100. For 52 + j52 against 52, z
// = 1 + j gives 0.2 + 0.4j, hence the factors 0.4 for x and 0.2 for y in the second case.
TEST(SmithPosition, PointsLandWhereTheReflectionCoefficientSays) {
  struct Case {
    const char* name;
    double r, x, z0;
    double wantX, wantY;
  };
  const Case cases[] = {
      {"matched", 52, 0, 52, 320, 100},
      {"inductive", 52, 52, 52, 320 + 0.4 * 192.00000762939453, 100 + 0.2 * 80.63999954223618},
      {"twice the reference, on the resistance axis", 104, 0, 52, 320, 100 + 80.63999954223618 / 3},
      {"half the reference", 26, 0, 52, 320, 100 - 80.63999954223618 / 3},
      {"pure reactance equal to the reference", 0, 52, 52, 512.00000762939453, 100},
      {"capacitive, on the unit circle", 0, -52, 52, 127.99999237060547, 100},
      {"normalized reference", 30.5, 0, 30.5, 320, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SmithPoint p = smithPosition(c.r, c.x, c.z0);
    // The tolerance is tighter than the 0.0000076 by which the horizontal radius exceeds 192, so a
    // plain 192 would fail the pure reactance cases.
    EXPECT_NEAR(p.x, c.wantX, 1e-6);
    EXPECT_NEAR(p.y, c.wantY, 1e-6);
  }
  // A matched load has no offset at all, so here the centre must be hit exactly.
  EXPECT_EQ(smithPosition(52, 0, 52).x, 320);
  EXPECT_EQ(smithPosition(52, 0, 52).y, 100);
}

// The normalized impedance is -1, which makes the divisor z + 1 zero. This has to raise an error
// and not yield an infinite position.
TEST(SmithPosition, ImpedanceOfMinusTheReferenceIsADivisionByZero) {
  EXPECT_RAISES(smithPosition(-52, 0, 52), core::errc::divisionByZero, 700, 799);
}

TEST(DrawArc, TheTwoToOneCircleIs76DotsOnItsEllipse) {
  GraphicsScreen g;
  drawArc(g, 320, 100, 67, 1, 760, 10);
  // 76 dots; past the first turn the dot of k = 721 falls on that of k = 31.
  EXPECT_EQ(g.pixelCount(), 75);
  // The dot is 64 right of the centre and 8 below it: (64/67)² + (8/27.9)² is about 0.99, so it
  // lies on the ellipse.
  EXPECT_TRUE(g.pixel(384, 108));
  for (int y = 0; y < GraphicsScreen::height; ++y)
    for (int x = 0; x < GraphicsScreen::width; ++x)
      if (g.pixel(x, y)) {
        // The vertical radius is the horizontal one divided by 2.4. Rounding to whole pixels can
        // move a dot half a pixel, which near the top changes the sum by about 2 × 0.5 / 27.9 =
        // 0.036, within the 0.06 allowed.
        const double u = (x - 320) / 67.0, v = (y - 100) / (67 / 2.4);
        EXPECT_NEAR(u * u + v * v, 1, 0.06) << x << "," << y;
      }
}

TEST(DrawArc, StepsAndClipping) {
  struct Case {
    double cx, cy, radius;
    int from, to, step;
    // Distinct lit pixels, not steps taken: with radius 0 the 173 steps light one pixel. The last
    // index counts when a step falls on it, so 645 to 680 gives 36.
    int dots;
  };
  const Case cases[] = {
      {320, 100, 0, 0, 689, 4, 1},        // every step on the same pixel
      {320, 100, 50, 0, 0, 1, 1},         // a single step
      {320, 100, 50, 10, 5, 1, 0},        // no step at all
      {320, 100, 67, 0, 30, 10, 4},       // k = 0, 10, 20, 30
      {-640, 180, 960, 645, 680, 1, 36},  // the 0.2 arc, all on the screen
      {1000, 100, 50, 0, 689, 1, 0},      // wholly off the screen
  };
  for (const Case& c : cases) {
    GraphicsScreen g;
    drawArc(g, c.cx, c.cy, c.radius, c.from, c.to, c.step);
    EXPECT_EQ(g.pixelCount(), c.dots) << c.cx << " " << c.radius << " " << c.from;
  }
}

// The glyph row's bits (bit 7 first) land one pixel right of the cell's left
// edge, as the style mask of the row byte times 128 puts them.
TEST(DrawGlyphText, RowsOfTheGlyphBecomeLineSegments) {
  GraphicsScreen g;
  double x = 307;
  drawGlyphText(g, "1.0", x, 12);
  // The position is passed by reference and moves on 8 pixels a character: 307 + 3 × 8 = 331.
  EXPECT_EQ(x, 331);
  for (int ch = 0; ch < 3; ++ch) {
    const auto& rows = platform::glyph(static_cast<unsigned char>("1.0"[ch]));
    const int left = 307 + 8 * ch;
    for (int j = 0; j < 8; ++j) {
      EXPECT_FALSE(g.pixel(left, 12 + j));
      // Only seven bits are compared. The eighth would fall on the left column of the next cell,
      // which the check above wants dark.
      for (int b = 0; b < 7; ++b) EXPECT_EQ(g.pixel(left + 1 + b, 12 + j), ((rows[j] >> (7 - b)) & 1) != 0);
    }
  }
}

class SmithChartTest : public ::testing::Test {
 protected:
  SmithChartTest() : io(dir.path()) {
    // Row 10 is the reference row: 14.18 MHz, with a matched impedance of exactly 30.5 ohms and no
    // reactance. The feed values differ from the matched ones in each row, so a chart drawn from
    // the wrong pair shows up.
    for (int k = 1; k <= 20; ++k) {
      engine::AnalysisResult& r = table.row(k);
      r.frequency = 14 + 0.02 * (k - 1);
      r.feedResistance = 20 + 2 * k;
      r.feedReactance = -30 + 3 * k;
      r.matchedResistance = 30.5 + k - 10;
      r.matchedReactance = 2.0 * (k - 10);
    }
    // What the canvas showed at each wait for a key.
    io.keyboard.beforeWait = [this] { shots.push_back(io.graphics); };
  }
  // Keys must be scripted before this call, since the chart waits for one once it is drawn. With
  // useNormalized 0 the chart is referred to 52 ohms, with 1 to the 30.5 passed here.
  void draw(std::string_view fileName = "TEST.INP", int useNormalized = 0) {
    drawSmithChart(io.io(), fileName, table, smithX, smithY, 20, 30.5, 10, useNormalized);
  }
  // Rows and columns count from 1, as on the text screen.
  std::string text(const GraphicsScreen& g, int row, int col, int length) const {
    return g.textRow(row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(length));
  }

  // Must stay declared before io, whose constructor takes its path: members are built in the order
  // of declaration.
  headless::TempDirectory dir;
  headless::HeadlessPlatform io;
  engine::ResultTable table;
  PointArray smithX{}, smithY{};
  std::vector<GraphicsScreen> shots;
};

TEST_F(SmithChartTest, CaptionInTheTextCells) {
  io.keyboard.type("\r");
  draw("TEST.INP", 1);
  // Stops the test here if no canvas was copied, because the next line indexes the first one.
  ASSERT_EQ(shots.size(), 1u);
  const GraphicsScreen& g = shots[0];
  EXPECT_EQ(text(g, 1, 1, 55), "SMITH CHART OF TEST YAGI" + std::string(31, ' '));
  EXPECT_EQ(text(g, 1, 56, 24), "START (O)  =  14.000 MHZ");
  EXPECT_EQ(text(g, 2, 56, 24), "END (X)    =  14.380 MHZ");
  // Row 10 of the sweep: 14 + 0.02 × 9 = 14.180.
  EXPECT_EQ(text(g, 3, 56, 24), "NORMALIZED =  14.180 MHZ");
  EXPECT_EQ(text(g, 5, 3, 20), "\x1b NEGATIVE REACTANCE");
  EXPECT_EQ(text(g, 5, 60, 20), "POSITIVE REACTANCE \x1a");
  EXPECT_EQ(text(g, 24, 1, 30), "PRESS <C> FOR 2:1 VSWR CIRCLE ");
  EXPECT_EQ(text(g, 24, 75, 5), "10:30");
  EXPECT_EQ(text(g, 25, 70, 10), "03-15-1990");
  EXPECT_EQ(text(g, 25, 31, 20), "NORMALIZED TO  30.5\xea");
}

TEST_F(SmithChartTest, WithoutAFileNameTheTitleIsBare) {
  io.keyboard.type("\r");
  draw("", 0);
  EXPECT_EQ(text(shots[0], 1, 1, 55), "SMITH CHART" + std::string(44, ' '));
  EXPECT_EQ(text(shots[0], 25, 31, 20), "NORMALIZED TO  52.0\xea");
}

TEST_F(SmithChartTest, GridLabelsAndTheSweep) {
  io.keyboard.type("\r");
  draw();
  const GraphicsScreen& g = shots[0];
  // The dotted resistance axis and the outer circle's extremes.
  for (int y = 20; y <= 180; y += 4) EXPECT_TRUE(g.pixel(320, y)) << y;
  // The axis has a dot on every fourth line, so 22 falls in the gap between 20 and 24.
  EXPECT_FALSE(g.pixel(320, 22));
  for (auto [x, y] : {std::pair{128, 100}, {512, 100}, {320, 20}, {320, 180}}) EXPECT_TRUE(g.pixel(x, y));
  // A label's first digit: the top row of "1" at (307, 97) + 1.
  const auto& one = platform::glyph('1');
  for (int b = 0; b < 7; ++b) EXPECT_EQ(g.pixel(308 + b, 97), ((one[0] >> (7 - b)) & 1) != 0);
  // Points: the feed impedances against 52 ohms.
  for (int k = 1; k <= 20; ++k) {
    const SmithPoint p = smithPosition(table.row(k).feedResistance, table.row(k).feedReactance, 52);
    // Exact equality is meant: the chart has to store what smithPosition returns, before any
    // rounding to pixels.
    EXPECT_EQ(smithX[k], p.x);
    EXPECT_EQ(smithY[k], p.y);
    EXPECT_TRUE(g.pixel(static_cast<int>(std::round(p.x)), static_cast<int>(std::round(p.y)))) << k;
  }
  // The start circle's ends, 5 pixels either side of the first point; the end cross's corners.
  const int x1 = static_cast<int>(std::round(smithX[1])), y1 = static_cast<int>(std::round(smithY[1]));
  EXPECT_TRUE(g.pixel(x1 - 5, y1) && g.pixel(x1 + 5, y1));
  const int xn = static_cast<int>(std::round(smithX[20])), yn = static_cast<int>(std::round(smithY[20]));
  for (auto [dx, dy] : {std::pair{-2, -2}, {2, 2}, {-2, 2}, {2, -2}}) EXPECT_TRUE(g.pixel(xn + dx, yn + dy));
  // Each thing drawn keeps what it is beside its pixels.
  using platform::Ink;
  EXPECT_EQ(g.inkAt(320, 24), Ink::grid);
  EXPECT_EQ(g.inkAt(128, 100), Ink::circle);
  EXPECT_EQ(g.inkAt(x1 - 5, y1), Ink::startMark);
  EXPECT_EQ(g.inkAt(xn - 2, yn - 2), Ink::endMark);
  const int x10 = static_cast<int>(std::round(smithX[10])), y10 = static_cast<int>(std::round(smithY[10]));
  EXPECT_EQ(g.inkAt(x10, y10), Ink::curve);
  // Every lit pixel of a label's cell and of a text cell.
  for (int y = 97; y < 105; ++y)
    for (int x = 307; x < 315; ++x)
      if (g.pixel(x, y)) {
        EXPECT_EQ(g.inkAt(x, y), Ink::glyph) << x << "," << y;
      }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (g.pixel(x, y)) {
        EXPECT_EQ(g.inkAt(x, y), Ink::text) << x << "," << y;
      }
  ASSERT_EQ(g.glyphTexts().size(), 48u);
  // Glyphs are recorded one by one in drawing order, each with the corner of its cell. The x of
  // 323 is 307 + 2 × 8, the third character of a label.
  EXPECT_EQ(g.glyphTexts()[0], (platform::GlyphText{'0', 307, 12}));
  EXPECT_EQ(g.glyphTexts()[5], (platform::GlyphText{'2', 323, 43}));
  EXPECT_EQ(g.glyphTexts()[47], (platform::GlyphText{'0', 404, 177}));
  // Back on a cleared text screen.
  EXPECT_FALSE(io.graphics.active());
  EXPECT_EQ(io.row(12), std::string(80, ' '));
}

TEST_F(SmithChartTest, CInEitherCaseAddsTheVswrCircleEnterGoesOnAtOnce) {
  struct Case {
    std::vector<platform::Key> keys;
    bool circle;
  };
  const Case cases[] = {
      {{platform::Key::plain('C'), platform::Key::plain('q')}, true},
      {{platform::Key::plain('c'), platform::Key::plain('\r')}, true},
      {{platform::Key::plain('\r')}, false},
      {{platform::Key::plain('x'), platform::Key::ext(46), platform::Key::plain(27), platform::Key::plain('\r')},
       false},
  };
  for (const Case& c : cases) {
    // The platform and the copies live through all the cases, so the copies of the case before
    // must go.
    shots.clear();
    for (const platform::Key& k : c.keys) io.keyboard.press(k);
    draw();
    EXPECT_EQ(io.keyboard.pending(), 0u);
    EXPECT_EQ(shots.size(), c.keys.size());
    const GraphicsScreen& last = shots.back();
    // The circle alone on an empty canvas serves as a stencil. Each of its dots must be lit in the
    // chart after C, and at least one must be dark otherwise.
    GraphicsScreen circle;
    drawArc(circle, 320, 100, 67, 1, 760, 10);
    bool all = true;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 640; ++x)
        if (circle.pixel(x, y) && !last.pixel(x, y)) all = false;
    EXPECT_EQ(all, c.circle) << c.keys.size();
    EXPECT_EQ(text(last, 24, 1, 30), c.circle ? std::string(30, ' ') : "PRESS <C> FOR 2:1 VSWR CIRCLE ");
  }
}

// Row 3 is set to minus the 52 ohm reference, the division by zero tested above. No key is
// scripted, as the error comes while the points are being placed. Graphics mode must be left on
// this path too.
TEST_F(SmithChartTest, AnErrorWhileDrawingLeavesTheGraphicsScreen) {
  table.row(3).feedResistance = -52;
  table.row(3).feedReactance = 0;
  EXPECT_THROW(draw(), core::RuntimeError);
  EXPECT_FALSE(io.graphics.active());
}

}  // namespace
}  // namespace lobecad::charts
