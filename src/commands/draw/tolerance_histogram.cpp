/*
 * Draws a page of histograms, one panel under another, from values that were computed elsewhere.
 * For each panel a scale is worked out first, holding the bins, ticks and page coordinates, and
 * the frame, data and line names are then drawn from that same scale, so they agree. The frame
 * goes first because the bars and lines must lie over the grid. Values that are not finite are
 * left out of both the range and the bins.
 */
#include "draw/tolerance_histogram.h"

#include <algorithm>
#include <cmath>

#include "draw/drawing_text.h"
#include "draw/picture_layers.h"
#include "draw/plot_style.h"

namespace lobecad::draw {

namespace {

constexpr double pageWidth = 720;
constexpr double left = 78;
constexpr double right = pageWidth - 28;
constexpr double top = 84;
constexpr double panelHeight = 150;
constexpr double panelGap = 72;  // the value axis' ticks and title under each panel
// Room for three panels: 84 + 450 + 144 + 64 = 742 points. The height is fixed and does not follow
// the number of panels in the data.
constexpr double pageHeight = top + 3 * panelHeight + 2 * panelGap + 64;
constexpr int binCount = 30;

void verticalLine(cairo_t* cr, double x, double y0, double y1, Colour colour, bool dashed) {
  const double dashes[] = {4, 3};
  // A dash count of 0 means a solid line. The pattern is cleared again at the end so that later
  // strokes are not dashed.
  cairo_set_dash(cr, dashes, dashed ? 2 : 0, 0);
  setColour(cr, colour);
  cairo_set_line_width(cr, dashed ? 1.0 : 1.6);
  cairo_move_to(cr, x, y0);
  cairo_line_to(cr, x, y1);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

// A panel's scales: the values across, from the lowest to the highest (the
// design's among them), and the builds up, with headroom over the tallest
// bar for the lines' names.
struct HistogramScale {
  double y0, y1;
  double low, high;  // of the values
  std::vector<double> xTicks;
  double xStep = 1;
  double xLow = 0, xHigh = 0;
  std::vector<int> counts;
  std::vector<double> yTicks;
  double yStep = 1;
  double yHigh = 0;
  // Divides by the axis range, which histogramScale keeps above zero by widening a range that is
  // too narrow.
  double x(double v) const { return left + (v - xLow) / (xHigh - xLow) * (right - left); }
  // Page y grows downwards, so a count of 0 lies on y1 and yHigh on y0.
  double y(double count) const { return y1 - count / yHigh * (y1 - y0); }
};

HistogramScale histogramScale(const HistogramPanel& panel, double y0) {
  // The range starts at the design's figure, so its line falls inside the panel even when no build
  // reached it.
  HistogramScale s{y0, y0 + panelHeight, panel.design, panel.design, {}, 1, 0, 0, {}, {}, 1, 0};
  for (double v : panel.values) {
    if (!std::isfinite(v)) continue;
    s.low = std::min(s.low, v);
    s.high = std::max(s.high, v);
  }
  // Equal values would give bins of no width and a division by zero in x(). With the design and
  // every build at 12, the range becomes 11.5 to 12.5.
  if (!(s.high - s.low > 1e-9 * std::max(1.0, std::fabs(s.high)))) {
    s.low -= 0.5;
    s.high += 0.5;
  }
  s.xTicks = niceTicks(s.low, s.high, 8, s.xStep);
  // The axis covers both the data and the outermost ticks, while the bins below span just the data
  // from low to high.
  s.xLow = std::min(s.low, s.xTicks.front());
  s.xHigh = std::max(s.high, s.xTicks.back());
  s.counts = binCounts(panel.values, s.low, s.high, binCount);
  // At least 1, so that a panel without any finite value still has a count axis of some height.
  const int most = std::max(1, *std::max_element(s.counts.begin(), s.counts.end()));
  // With 20 builds in the tallest bar the axis reaches at least 22. Ticks below 0 are then
  // removed, as a count cannot be negative.
  s.yTicks = niceTicks(0, most * 1.1, 4, s.yStep);
  s.yTicks.erase(std::remove_if(s.yTicks.begin(), s.yTicks.end(), [](double t) { return t < 0; }), s.yTicks.end());
  s.yHigh = std::max(most * 1.1, s.yTicks.back());
  return s;
}

// Grid, frame, both axes' ticks and their titles.
void histogramFrame(cairo_t* cr, const HistogramScale& s, const std::string& label) {
  cairo_set_line_width(cr, 0.5);
  setColour(cr, gridMinor);
  for (double t : s.yTicks) {
    cairo_move_to(cr, left, s.y(t));
    cairo_line_to(cr, right, s.y(t));
  }
  cairo_stroke(cr);
  framedValueAxis(cr, left, s.y0, right, s.y1, s.yTicks, s.yStep, [&s](double count) { return s.y(count); });
  for (double t : s.xTicks) {
    if (t < s.xLow - 1e-9 || t > s.xHigh + 1e-9) continue;
    cairo_move_to(cr, s.x(t), s.y1);
    cairo_line_to(cr, s.x(t), s.y1 + 4);
    cairo_stroke(cr);
    drawText(cr, s.x(t), s.y1 + 16, tickText(t, s.xStep), Anchor::centre);
  }
  useFont(cr, 10.5, true);
  drawText(cr, (left + right) / 2, s.y1 + 34, label, Anchor::centre);
  drawTurnedText(cr, 18, (s.y0 + s.y1) / 2, "Builds", Anchor::centre);
}

// The bars, the design's line and the percentiles' dashed ones.
void histogramData(cairo_t* cr, const HistogramScale& s, const HistogramPanel& panel) {
  LayerScope layer(cr, Layer::data);
  // Must match the bins of binCounts, which divides the same low to high range into the same
  // binCount parts.
  const double width = (s.high - s.low) / binCount;
  for (int b = 0; b < binCount; ++b) {
    const int count = s.counts[static_cast<std::size_t>(b)];
    if (count == 0) continue;
    const double xa = s.x(s.low + b * width), xb = s.x(s.low + (b + 1) * width);
    cairo_rectangle(cr, xa, s.y(count), xb - xa, s.y1 - s.y(count));
  }
  setColour(cr, trace, 0.55);
  // Fills the bars but keeps their path, so that the stroke below can outline the same rectangles.
  cairo_fill_preserve(cr);
  setColour(cr, trace);
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);
  verticalLine(cr, s.x(panel.design), s.y0, s.y1, accent, false);
  for (double p : {panel.p5, panel.p50, panel.p95})
    if (std::isfinite(p)) verticalLine(cr, s.x(p), s.y0, s.y1, ink, true);
}

// The percentiles' names along the top of the panel, the design's at its line.
void lineNames(cairo_t* cr, const HistogramScale& s, const HistogramPanel& panel) {
  useFont(cr, 9);
  setColour(cr, ink);
  const char* names[] = {"5%", "50%", "95%"};
  const double at[] = {panel.p5, panel.p50, panel.p95};
  for (int k = 0; k < 3; ++k)
    if (std::isfinite(at[k])) drawText(cr, s.x(at[k]), s.y0 - 4, names[k], Anchor::centre);
  setColour(cr, accent);
  // Ten points above the percentiles' names, so that the two rows stay apart when the design lies
  // close to a percentile.
  drawText(cr, s.x(panel.design), s.y0 - 14, "design", Anchor::centre);
}

void drawPanel(cairo_t* cr, const HistogramPanel& panel, double y0) {
  const HistogramScale scale = histogramScale(panel, y0);
  histogramFrame(cr, scale, panel.label);
  histogramData(cr, scale, panel);
  lineNames(cr, scale, panel);
}

}  // namespace

std::vector<int> binCounts(const std::vector<double>& values, double low, double high, int count) {
  std::vector<int> counts(static_cast<std::size_t>(std::max(1, count)), 0);
  if (!(high > low)) return counts;
  for (double v : values) {
    // Written so that NaN fails the test too; it must not reach the conversion to an index.
    if (!(v >= low && v <= high)) continue;
    auto b = static_cast<std::size_t>((v - low) / (high - low) * static_cast<double>(counts.size()));
    // A value equal to high would land one past the end: with 30 bins over 0 to 10, the value 10
    // gives index 30 and is counted in bin 29.
    ++counts[std::min(b, counts.size() - 1)];
  }
  return counts;
}

Page toleranceHistogramPage(const ToleranceHistogramData& data) {
  // The page keeps its own copy of the data, as the drawing runs after this function has returned.
  return Page{pageWidth, pageHeight, [data](cairo_t* cr) {
                setColour(cr, ink);
                useFont(cr, 17, true);
                drawText(cr, pageWidth / 2, 34, data.title, Anchor::centre);
                useFont(cr, 10.5);
                drawText(cr, pageWidth / 2, 54, data.subtitle, Anchor::centre);
                double y0 = top;
                for (const HistogramPanel& panel : data.panels) {
                  drawPanel(cr, panel, y0);
                  // The panels' tops come to 84, 306 and 528.
                  y0 += panelHeight + panelGap;
                }
                useFont(cr, 9);
                setColour(cr, ink, 0.6);
                drawText(cr, pageWidth - 20, pageHeight - 12, "LOBECAD", Anchor::right);
              }};
}

}  // namespace lobecad::draw
