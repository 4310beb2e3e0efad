#include "draw/tolerance_histogram.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
constexpr double pageHeight = top + 3 * panelHeight + 2 * panelGap + 64;
constexpr int binCount = 30;

void verticalLine(cairo_t* cr, double x, double y0, double y1, Colour colour, bool dashed) {
  const double dashes[] = {4, 3};
  cairo_set_dash(cr, dashes, dashed ? 2 : 0, 0);
  setColour(cr, colour);
  cairo_set_line_width(cr, dashed ? 1.0 : 1.6);
  cairo_move_to(cr, x, y0);
  cairo_line_to(cr, x, y1);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

void drawPanel(cairo_t* cr, const HistogramPanel& panel, double y0) {
  const double y1 = y0 + panelHeight;
  double low = panel.design, high = panel.design;
  for (double v : panel.values) {
    if (!std::isfinite(v)) continue;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  if (!(high - low > 1e-9 * std::max(1.0, std::fabs(high)))) {
    low -= 0.5;
    high += 0.5;
  }
  double xStep = 1;
  std::vector<double> xTicks = niceTicks(low, high, 8, xStep);
  const double xLow = std::min(low, xTicks.front());
  const double xHigh = std::max(high, xTicks.back());
  const auto x = [&](double v) { return left + (v - xLow) / (xHigh - xLow) * (right - left); };

  const std::vector<int> counts = binCounts(panel.values, low, high, binCount);
  const int most = std::max(1, *std::max_element(counts.begin(), counts.end()));
  double yStep = 1;
  // Headroom over the tallest bar, for the lines' names.
  std::vector<double> yTicks = niceTicks(0, most * 1.1, 4, yStep);
  yTicks.erase(std::remove_if(yTicks.begin(), yTicks.end(), [](double t) { return t < 0; }), yTicks.end());
  const double yHigh = std::max(most * 1.1, yTicks.back());
  const auto y = [&](double count) { return y1 - count / yHigh * (y1 - y0); };

  // Grid and frame.
  cairo_set_line_width(cr, 0.5);
  setColour(cr, gridMinor);
  for (double t : yTicks) {
    cairo_move_to(cr, left, y(t));
    cairo_line_to(cr, right, y(t));
  }
  cairo_stroke(cr);
  setColour(cr, ink);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, left, y0, right - left, y1 - y0);
  cairo_stroke(cr);
  useFont(cr, 9.5);
  for (double t : yTicks) {
    cairo_move_to(cr, left - 4, y(t));
    cairo_line_to(cr, left, y(t));
    cairo_stroke(cr);
    drawTextMiddle(cr, left - 7, y(t), tickText(t, yStep), Anchor::right);
  }
  for (double t : xTicks) {
    if (t < xLow - 1e-9 || t > xHigh + 1e-9) continue;
    cairo_move_to(cr, x(t), y1);
    cairo_line_to(cr, x(t), y1 + 4);
    cairo_stroke(cr);
    drawText(cr, x(t), y1 + 16, tickText(t, xStep), Anchor::centre);
  }
  useFont(cr, 10.5, true);
  drawText(cr, (left + right) / 2, y1 + 34, panel.label, Anchor::centre);
  cairo_save(cr);
  cairo_translate(cr, 18, (y0 + y1) / 2);
  cairo_rotate(cr, -std::numbers::pi / 2);
  drawText(cr, 0, 0, "Builds", Anchor::centre);
  cairo_restore(cr);

  {
    LayerScope layer(cr, Layer::data);
    const double width = (high - low) / binCount;
    for (int b = 0; b < binCount; ++b) {
      const int count = counts[static_cast<std::size_t>(b)];
      if (count == 0) continue;
      const double xa = x(low + b * width), xb = x(low + (b + 1) * width);
      cairo_rectangle(cr, xa, y(count), xb - xa, y1 - y(count));
    }
    setColour(cr, trace, 0.55);
    cairo_fill_preserve(cr);
    setColour(cr, trace);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    verticalLine(cr, x(panel.design), y0, y1, accent, false);
    for (double p : {panel.p5, panel.p50, panel.p95})
      if (std::isfinite(p)) verticalLine(cr, x(p), y0, y1, ink, true);
  }
  // The percentiles' names along the top of the panel, the design's at its line.
  useFont(cr, 9);
  setColour(cr, ink);
  const char* names[] = {"5%", "50%", "95%"};
  const double at[] = {panel.p5, panel.p50, panel.p95};
  for (int k = 0; k < 3; ++k)
    if (std::isfinite(at[k])) drawText(cr, x(at[k]), y0 - 4, names[k], Anchor::centre);
  setColour(cr, accent);
  drawText(cr, x(panel.design), y0 - 14, "design", Anchor::centre);
}

}  // namespace

std::vector<int> binCounts(const std::vector<double>& values, double low, double high, int count) {
  std::vector<int> counts(static_cast<std::size_t>(std::max(1, count)), 0);
  if (!(high > low)) return counts;
  for (double v : values) {
    if (!(v >= low && v <= high)) continue;
    auto b = static_cast<std::size_t>((v - low) / (high - low) * static_cast<double>(counts.size()));
    ++counts[std::min(b, counts.size() - 1)];
  }
  return counts;
}

Page toleranceHistogramPage(const ToleranceHistogramData& data) {
  return Page{pageWidth, pageHeight, [data](cairo_t* cr) {
                setColour(cr, ink);
                useFont(cr, 17, true);
                drawText(cr, pageWidth / 2, 34, data.title, Anchor::centre);
                useFont(cr, 10.5);
                drawText(cr, pageWidth / 2, 54, data.subtitle, Anchor::centre);
                double y0 = top;
                for (const HistogramPanel& panel : data.panels) {
                  drawPanel(cr, panel, y0);
                  y0 += panelHeight + panelGap;
                }
                useFont(cr, 9);
                setColour(cr, ink, 0.6);
                drawText(cr, pageWidth - 20, pageHeight - 12, "LOBECAD", Anchor::right);
              }};
}

}  // namespace lobecad::draw
