// A page drawn in layers for a terminal that shows pictures in characters,
// and drawn as always everywhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "draw/drawing_text.h"
#include "draw/picture_layers.h"
#include "draw/plot_style.h"
#include "draw/smith_chart.h"

namespace lobecad::draw {
namespace {

// The position must lie inside the picture, as nothing is checked here. Pixels are four bytes
// each, row after row.
bool dark(const RgbaPixels& p, int x, int y) {
  const unsigned char* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
  // The sum of the three colours must stay below 600, an average under 200 a channel; the fourth
  // byte is not looked at.
  return px[0] + px[1] + px[2] < 3 * 200;  // as the terminal takes ink
}

// The right and bottom edges are excluded, so a box may end exactly at the picture's width or
// height.
bool darkIn(const RgbaPixels& p, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (dark(p, x, y)) return true;
  return false;
}

// 200 x 100 points: a grid line across at y 20, a data line across at y 50, a
// start mark's ring at (150, 80), a label at (20, 80).
Page samplePage() {
  return Page{200, 100, [](cairo_t* cr) {
                setColour(cr, ink);
                cairo_set_line_width(cr, 2);
                cairo_move_to(cr, 0, 20);
                cairo_line_to(cr, 200, 20);
                cairo_stroke(cr);
                {
                  // The scope lasts to the closing brace, so the grid line before it and the text
                  // after it stay out of the data layer.
                  LayerScope data(cr, Layer::data);
                  cairo_move_to(cr, 0, 50);
                  cairo_line_to(cr, 200, 50);
                  cairo_stroke(cr);
                }
                {
                  LayerScope mark(cr, Layer::lettered);
                  // Records the kind and place of the mark, while the arc below is its drawn form.
                  // A layered picture keeps the first and a whole one shows the second.
                  noteMark(cr, Mark::start, 150, 80);
                  cairo_arc(cr, 150, 80, 6, 0, 2 * std::numbers::pi);
                  cairo_stroke(cr);
                }
                useFont(cr, 12);
                drawTextMiddle(cr, 20, 80, "0.5", Anchor::left);
              }};
}

// Everything doubles from page to pixels: the grid line at y 20 with width 2 covers about 38 to
// 42, and the mark at (150, 80) is found at (300, 160).
TEST(PictureLayers, GridAndDataApartTextsAndMarksKeptWhereTheyStand) {
  // Twice the page's points: a text one character is 10 pixels wide.
  const LayeredPixels layers = renderLayers(samplePage(), 400, 200, 10);
  EXPECT_TRUE(darkIn(layers.grid, 0, 36, 400, 44));
  EXPECT_FALSE(darkIn(layers.grid, 0, 90, 400, 110)) << "no data in the grid";
  EXPECT_TRUE(darkIn(layers.data, 0, 96, 400, 104));
  EXPECT_FALSE(darkIn(layers.data, 0, 36, 400, 44)) << "no grid in the data";
  for (const RgbaPixels* p : {&layers.grid, &layers.data}) {
    EXPECT_FALSE(darkIn(*p, 280, 140, 320, 180)) << "the mark is a letter, not drawn";
    EXPECT_FALSE(darkIn(*p, 30, 140, 120, 180)) << "the text is characters, not drawn";
  }
  // ASSERT rather than EXPECT, because the lines below index into the list.
  ASSERT_EQ(layers.texts.size(), 1u);
  EXPECT_EQ(layers.texts[0].text, "0.5");
  EXPECT_NEAR(layers.texts[0].x, 40, 1e-9);
  EXPECT_NEAR(layers.texts[0].y, 160, 1e-9);
  EXPECT_EQ(layers.texts[0].anchor, Anchor::left);
  EXPECT_GT(layers.texts[0].size, 20);
  ASSERT_EQ(layers.marks.size(), 1u);
  EXPECT_EQ(layers.marks[0].mark, Mark::start);
  EXPECT_NEAR(layers.marks[0].x, 300, 1e-9);
  EXPECT_NEAR(layers.marks[0].y, 160, 1e-9);
}

// Same page and same pixel boxes as the layered test, but here the layer scopes and the noted mark
// must leave nothing out.
TEST(PictureLayers, ThePageDrawnForAFileIsWholeAndUnchanged) {
  const RgbaPixels whole = renderPixels(samplePage(), 400, 200);
  EXPECT_TRUE(darkIn(whole, 0, 36, 400, 44));
  EXPECT_TRUE(darkIn(whole, 0, 96, 400, 104));
  EXPECT_TRUE(darkIn(whole, 280, 140, 320, 180)) << "the mark";
  EXPECT_TRUE(darkIn(whole, 40, 140, 80, 180)) << "the text";
}

TEST(PictureLayers, ALevelTextIsLaidOutInCharactersATurnedOneCentred) {
  Page page{200, 100, [](cairo_t* cr) {
              useFont(cr, 10);
              // The second text starts where the first ends in the font's own width. In the layers
              // that gap must become 17 characters of 7 pixels, 119 in all.
              const double x = 10 + textWidth(cr, "start 144.000 MHz");
              drawText(cr, 10, 30, "start 144.000 MHz");
              drawText(cr, x, 30, "end");
              cairo_translate(cr, 100, 80);
              cairo_rotate(cr, -std::numbers::pi / 2);
              drawText(cr, 0, 0, "0.2", Anchor::left);
            }};
  const LayeredPixels layers = renderLayers(page, 200, 100, 7);
  ASSERT_EQ(layers.texts.size(), 3u);
  EXPECT_NEAR(layers.texts[1].x - layers.texts[0].x, 17 * 7, 1e-9) << "what follows a text clears its characters";
  EXPECT_EQ(layers.texts[2].anchor, Anchor::centre);
  EXPECT_NEAR(layers.texts[2].y, 80, 1e-9) << "a turned text stands by its anchor";
  // Turned a quarter to run upwards, the letters rise to the left of their baseline at x 100, so
  // the centre lies a little below 100.
  EXPECT_LT(layers.texts[2].x, 100);
  EXPECT_GT(layers.texts[2].x, 90);
}

TEST(PictureLayers, TheSmithChartKeepsItsLabelsAndItsMarks) {
  SmithChartData data;
  data.title = "Smith chart of TEST";
  data.caption = "against 50";
  data.points = {{14.0, 30, -20}, {14.1, 50, 0}, {14.2, 80, 30}};
  data.markedIndex = 1;
  // Twice the page's points, so that its finest lines are whole pixels.
  const LayeredPixels layers = renderLayers(smithChartPage(data), 1200, 1320, 16);
  const auto has = [&](const std::string& text) {
    // Whole texts are compared, so "14.000" on the chart and "start 14.000 MHz" in the legend must
    // both be present.
    return std::any_of(layers.texts.begin(), layers.texts.end(), [&](const PlacedText& t) { return t.text == text; });
  };
  for (const char* text : {"Smith chart of TEST", "against 50", "0.2", "0.5", "1", "2", "5", "+j1", "\u2212j0.5",
                           "VSWR 2:1", "14.000", "14.100", "14.200", "start 14.000 MHz", "end 14.200 MHz"})
    EXPECT_TRUE(has(text)) << text;
  EXPECT_EQ(
      std::count_if(layers.texts.begin(), layers.texts.end(), [](const PlacedText& t) { return t.text == "14.100"; }),
      1)
      << "the centre's label once";
  // On the chart and in the legend: start, end, centre.
  ASSERT_EQ(layers.marks.size(), 6u);
  double gx = 0, gy = 0;
  reflectionOf(data.points[0], data.z0, gx, gy);
  EXPECT_EQ(layers.marks[0].mark, Mark::start);
  // The chart's centre is (300, 330) and its radius 240 in page points, doubled here. The vertical
  // part is subtracted because y grows downwards on the page.
  EXPECT_NEAR(layers.marks[0].x, 2 * (300 + 240 * gx), 1e-6);
  EXPECT_NEAR(layers.marks[0].y, 2 * (330 - 240 * gy), 1e-6);
  EXPECT_EQ(layers.marks[1].mark, Mark::end);
  EXPECT_EQ(layers.marks[2].mark, Mark::centre);
  EXPECT_NEAR(layers.marks[2].x, 600, 1e-6) << "50 ohms at the centre";
  // The trace is data; the real axis and the rim are grid.
  EXPECT_TRUE(darkIn(layers.data, 590, 650, 610, 670));
  // With the centre at (600, 660) and a radius of 480 pixels, the first point lies on the real
  // axis 20 pixels inside the left rim, and the second is the top of the rim.
  for (auto [x, y] : {std::pair{140, 660}, {600, 180}}) {
    EXPECT_TRUE(darkIn(layers.grid, x - 8, y - 8, x + 8, y + 8)) << x << "," << y;
    EXPECT_FALSE(darkIn(layers.data, x - 8, y - 8, x + 8, y + 8)) << x << "," << y;
  }
}

}  // namespace
}  // namespace lobecad::draw
