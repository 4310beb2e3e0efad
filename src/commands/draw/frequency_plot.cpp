#include "draw/frequency_plot.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "draw/drawing_text.h"
#include "draw/picture_layers.h"
#include "draw/plot_style.h"

namespace lobecad::draw {

namespace {

constexpr double pageWidth = 720;
constexpr double pageHeight = 640;
constexpr double left = 78;
constexpr double right = pageWidth - 28;
constexpr double top = 70;
constexpr double bottom = pageHeight - 62;
constexpr double gap = 22;
// A VSWR panel showing more than this would flatten the part that matters.
constexpr double vswrCeiling = 10;
// A dB panel spans at least this much, so that a change of a few hundredths
// does not fill the panel and look like a cliff.
constexpr double minimumDbSpan = 4;

struct Panel {
  double y0, y1;  // top and bottom, points
  double low, high;
  std::vector<double> ticks;
  double step = 1;
  double y(double v) const { return y1 - (v - low) / (high - low) * (y1 - y0); }
};

Panel makePanel(double y0, double y1, double low, double high, bool fromOne, double minimumSpan = 1) {
  Panel p{y0, y1, low, high, {}, 1};
  if (!(p.high - p.low >= minimumSpan)) {
    const double middle = (p.low + p.high) / 2;
    p.low = middle - minimumSpan / 2;
    p.high = middle + minimumSpan / 2;
  }
  const double pad = (p.high - p.low) * 0.08;
  p.low -= pad;
  p.high += pad;
  if (fromOne) p.low = 1;
  p.ticks = niceTicks(p.low, p.high, 4, p.step);
  p.low = std::min(p.low, p.ticks.front());
  p.high = std::max(p.high, p.ticks.back());
  if (fromOne) p.low = 1;
  p.ticks.erase(std::remove_if(p.ticks.begin(), p.ticks.end(), [&](double t) { return t < p.low - 1e-9; }),
                p.ticks.end());
  return p;
}

void drawPanel(cairo_t* cr, const Panel& panel, const std::vector<double>& xTicks, double xLow, double xHigh,
               const std::string& label, Colour colour, const std::vector<PlotPoint>& points,
               const std::function<double(const PlotPoint&)>& value, int marked) {
  const auto x = [&](double f) { return left + (f - xLow) / (xHigh - xLow) * (right - left); };
  // Grid and frame.
  cairo_set_line_width(cr, 0.5);
  setColour(cr, gridMinor);
  for (double t : panel.ticks) {
    cairo_move_to(cr, left, panel.y(t));
    cairo_line_to(cr, right, panel.y(t));
  }
  for (double t : xTicks) {
    cairo_move_to(cr, x(t), panel.y0);
    cairo_line_to(cr, x(t), panel.y1);
  }
  cairo_stroke(cr);
  setColour(cr, ink);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, left, panel.y0, right - left, panel.y1 - panel.y0);
  cairo_stroke(cr);
  useFont(cr, 9.5);
  for (double t : panel.ticks) {
    cairo_move_to(cr, left - 4, panel.y(t));
    cairo_line_to(cr, left, panel.y(t));
    cairo_stroke(cr);
    drawTextMiddle(cr, left - 7, panel.y(t), tickText(t, panel.step), Anchor::right);
  }
  cairo_save(cr);
  useFont(cr, 10.5, true);
  cairo_translate(cr, 18, (panel.y0 + panel.y1) / 2);
  cairo_rotate(cr, -std::numbers::pi / 2);
  drawText(cr, 0, 0, label, Anchor::centre);
  cairo_restore(cr);

  // The curve, clipped to the panel.
  cairo_save(cr);
  cairo_rectangle(cr, left, panel.y0, right - left, panel.y1 - panel.y0);
  cairo_clip(cr);
  if (marked >= 0 && marked < static_cast<int>(points.size())) {
    const double dashes[] = {4, 3};
    cairo_set_dash(cr, dashes, 2, 0);
    setColour(cr, accent, 0.8);
    cairo_set_line_width(cr, 0.9);
    const double mx = x(points[static_cast<std::size_t>(marked)].frequencyMhz);
    cairo_move_to(cr, mx, panel.y0);
    cairo_line_to(cr, mx, panel.y1);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  LayerScope layer(cr, Layer::data);
  setColour(cr, colour);
  cairo_set_line_width(cr, 1.8);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double above = panel.y0 - 20;
  bool drawing = false;
  for (const PlotPoint& p : points) {
    const double v = value(p);
    const double yy = std::isfinite(v) ? panel.y(v) : above;
    if (drawing) {
      cairo_line_to(cr, x(p.frequencyMhz), yy);
    } else {
      cairo_move_to(cr, x(p.frequencyMhz), yy);
      drawing = true;
    }
  }
  cairo_stroke(cr);
  // Values past the top of the axis (a VSWR above the ceiling, an infinite
  // one) are marked where they leave it, and said so.
  bool offScale = false;
  for (const PlotPoint& p : points) {
    const double v = value(p);
    if (std::isfinite(v) && v <= panel.high) continue;
    offScale = true;
    const double px = x(p.frequencyMhz);
    cairo_move_to(cr, px, panel.y0 + 1);
    cairo_line_to(cr, px - 4, panel.y0 + 8);
    cairo_line_to(cr, px + 4, panel.y0 + 8);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  if (points.size() <= 60) {
    for (const PlotPoint& p : points) {
      const double v = value(p);
      if (!std::isfinite(v)) continue;
      cairo_new_sub_path(cr);
      cairo_arc(cr, x(p.frequencyMhz), panel.y(v), 2.2, 0, 2 * std::numbers::pi);
    }
    cairo_fill(cr);
  }
  cairo_restore(cr);
  if (offScale) {
    setColour(cr, ink, 0.8);
    useFont(cr, 9);
    drawText(cr, right, panel.y0 - 4, "\u25B2 off scale, above " + tickText(panel.high, panel.step), Anchor::right);
  }
}

}  // namespace

Page frequencyPlotPage(const FrequencyPlotData& data) {
  return Page{pageWidth, pageHeight, [data](cairo_t* cr) {
                setColour(cr, ink);
                useFont(cr, 17, true);
                drawText(cr, pageWidth / 2, 38, data.title, Anchor::centre);
                if (data.points.empty()) return;

                double xLow = data.points.front().frequencyMhz, xHigh = xLow;
                double gLow = std::numeric_limits<double>::infinity(), gHigh = -gLow;
                double fLow = gLow, fHigh = -gLow, vHigh = 1;
                for (const PlotPoint& p : data.points) {
                  xLow = std::min(xLow, p.frequencyMhz);
                  xHigh = std::max(xHigh, p.frequencyMhz);
                  gLow = std::min(gLow, p.gainDbi);
                  gHigh = std::max(gHigh, p.gainDbi);
                  fLow = std::min(fLow, p.frontToBackDb);
                  fHigh = std::max(fHigh, p.frontToBackDb);
                  if (std::isfinite(p.vswr)) vHigh = std::max(vHigh, std::min(p.vswr, vswrCeiling));
                }
                double xStep = 1;
                std::vector<double> xTicks = niceTicks(xLow, xHigh, 8, xStep);
                if (xHigh - xLow <= 1e-9) {
                  xLow -= 0.5;
                  xHigh += 0.5;
                } else {
                  xLow = xTicks.front();
                  xHigh = xTicks.back();
                }
                xTicks.erase(std::remove_if(xTicks.begin(), xTicks.end(),
                                            [&](double t) { return t < xLow - 1e-9 || t > xHigh + 1e-9; }),
                             xTicks.end());

                const double h = (bottom - top - 2 * gap) / 3;
                const Panel gain = makePanel(top, top + h, gLow, gHigh, false, minimumDbSpan);
                const Panel fb = makePanel(top + h + gap, top + 2 * h + gap, fLow, fHigh, false, minimumDbSpan);
                const Panel vswr = makePanel(top + 2 * (h + gap), bottom, 1, std::max(vHigh, 1.5), true);
                drawPanel(cr, gain, xTicks, xLow, xHigh, data.gainLabel, trace, data.points,
                          [](const PlotPoint& p) { return p.gainDbi; }, data.markedIndex);
                drawPanel(cr, fb, xTicks, xLow, xHigh, "F/B (dB)", secondTrace, data.points,
                          [](const PlotPoint& p) { return p.frontToBackDb; }, data.markedIndex);
                drawPanel(cr, vswr, xTicks, xLow, xHigh, data.vswrLabel, accent, data.points,
                          [](const PlotPoint& p) { return p.vswr; }, data.markedIndex);

                // The frequency axis under the last panel.
                setColour(cr, ink);
                useFont(cr, 9.5);
                cairo_set_line_width(cr, 1);
                for (double t : xTicks) {
                  const double xx = left + (t - xLow) / (xHigh - xLow) * (right - left);
                  cairo_move_to(cr, xx, bottom);
                  cairo_line_to(cr, xx, bottom + 4);
                  cairo_stroke(cr);
                  drawText(cr, xx, bottom + 16, tickText(t, xStep), Anchor::centre);
                }
                useFont(cr, 10.5, true);
                drawText(cr, (left + right) / 2, bottom + 36, "Frequency (MHz)", Anchor::centre);
                useFont(cr, 9);
                setColour(cr, ink, 0.6);
                drawText(cr, pageWidth - 20, pageHeight - 12, "LOBECAD", Anchor::right);
              }};
}

}  // namespace lobecad::draw
