#include "draw/frequency_plot.h"

#include <algorithm>
#include <cmath>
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

// The frequency axis the panels share.
struct FrequencyAxis {
  double low, high;
  std::vector<double> ticks;
  double step = 1;
  double x(double f) const { return left + (f - low) / (high - low) * (right - left); }
};

// From the lowest to the highest frequency on whole ticks; a single
// frequency in the middle of a megahertz.
FrequencyAxis frequencyAxis(const std::vector<PlotPoint>& points) {
  FrequencyAxis a{points.front().frequencyMhz, points.front().frequencyMhz, {}, 1};
  for (const PlotPoint& p : points) {
    a.low = std::min(a.low, p.frequencyMhz);
    a.high = std::max(a.high, p.frequencyMhz);
  }
  a.ticks = niceTicks(a.low, a.high, 8, a.step);
  if (a.high - a.low <= 1e-9) {
    a.low -= 0.5;
    a.high += 0.5;
  } else {
    a.low = a.ticks.front();
    a.high = a.ticks.back();
  }
  a.ticks.erase(
      std::remove_if(a.ticks.begin(), a.ticks.end(), [&](double t) { return t < a.low - 1e-9 || t > a.high + 1e-9; }),
      a.ticks.end());
  return a;
}

// One of the three curves: its panel's label, its colour and its value.
struct Curve {
  std::string label;
  Colour colour;
  double (*value)(const PlotPoint&);
};

// Grid, frame, the value ticks and the panel's label.
void panelFrame(cairo_t* cr, const Panel& panel, const FrequencyAxis& axis, const std::string& label) {
  cairo_set_line_width(cr, 0.5);
  setColour(cr, gridMinor);
  for (double t : panel.ticks) {
    cairo_move_to(cr, left, panel.y(t));
    cairo_line_to(cr, right, panel.y(t));
  }
  for (double t : axis.ticks) {
    cairo_move_to(cr, axis.x(t), panel.y0);
    cairo_line_to(cr, axis.x(t), panel.y1);
  }
  cairo_stroke(cr);
  framedValueAxis(cr, left, panel.y0, right, panel.y1, panel.ticks, panel.step,
                  [&panel](double v) { return panel.y(v); });
  cairo_save(cr);
  useFont(cr, 10.5, true);
  drawTurnedText(cr, 18, (panel.y0 + panel.y1) / 2, label, Anchor::centre);
  cairo_restore(cr);
}

// A dashed upright line at the marked frequency.
void markedFrequency(cairo_t* cr, const Panel& panel, const FrequencyAxis& axis, double frequencyMhz) {
  const double dashes[] = {4, 3};
  cairo_set_dash(cr, dashes, 2, 0);
  setColour(cr, accent, 0.8);
  cairo_set_line_width(cr, 0.9);
  const double mx = axis.x(frequencyMhz);
  cairo_move_to(cr, mx, panel.y0);
  cairo_line_to(cr, mx, panel.y1);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

// The curve through every point; a value that is not finite stands above the panel.
void curveLine(cairo_t* cr, const Panel& panel, const FrequencyAxis& axis, const std::vector<PlotPoint>& points,
               const Curve& curve) {
  setColour(cr, curve.colour);
  cairo_set_line_width(cr, 1.8);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double above = panel.y0 - 20;
  bool drawing = false;
  for (const PlotPoint& p : points) {
    const double v = curve.value(p);
    const double yy = std::isfinite(v) ? panel.y(v) : above;
    if (drawing) {
      cairo_line_to(cr, axis.x(p.frequencyMhz), yy);
    } else {
      cairo_move_to(cr, axis.x(p.frequencyMhz), yy);
      drawing = true;
    }
  }
  cairo_stroke(cr);
}

// Values past the top of the axis (a VSWR above the ceiling, an infinite
// one) are marked where they leave it; whether there were any.
bool offScaleMarks(cairo_t* cr, const Panel& panel, const FrequencyAxis& axis, const std::vector<PlotPoint>& points,
                   const Curve& curve) {
  bool offScale = false;
  for (const PlotPoint& p : points) {
    const double v = curve.value(p);
    if (std::isfinite(v) && v <= panel.high) continue;
    offScale = true;
    const double px = axis.x(p.frequencyMhz);
    cairo_move_to(cr, px, panel.y0 + 1);
    cairo_line_to(cr, px - 4, panel.y0 + 8);
    cairo_line_to(cr, px + 4, panel.y0 + 8);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  return offScale;
}

// The points themselves, where they are few enough to tell apart.
void curvePoints(cairo_t* cr, const Panel& panel, const FrequencyAxis& axis, const std::vector<PlotPoint>& points,
                 const Curve& curve) {
  if (points.size() > 60) return;
  for (const PlotPoint& p : points) {
    const double v = curve.value(p);
    if (!std::isfinite(v)) continue;
    cairo_new_sub_path(cr);
    cairo_arc(cr, axis.x(p.frequencyMhz), panel.y(v), 2.2, 0, 2 * std::numbers::pi);
  }
  cairo_fill(cr);
}

void drawPanel(cairo_t* cr, const Panel& panel, const FrequencyAxis& axis, const Curve& curve,
               const std::vector<PlotPoint>& points, int marked) {
  panelFrame(cr, panel, axis, curve.label);
  // The curve, clipped to the panel.
  cairo_save(cr);
  cairo_rectangle(cr, left, panel.y0, right - left, panel.y1 - panel.y0);
  cairo_clip(cr);
  if (marked >= 0 && marked < static_cast<int>(points.size()))
    markedFrequency(cr, panel, axis, points[static_cast<std::size_t>(marked)].frequencyMhz);
  LayerScope layer(cr, Layer::data);
  curveLine(cr, panel, axis, points, curve);
  const bool offScale = offScaleMarks(cr, panel, axis, points, curve);
  curvePoints(cr, panel, axis, points, curve);
  cairo_restore(cr);
  if (offScale) {
    setColour(cr, ink, 0.8);
    useFont(cr, 9);
    drawText(cr, right, panel.y0 - 4, "\u25B2 off scale, above " + tickText(panel.high, panel.step), Anchor::right);
  }
}

// The three panels one above the other, each over its curve's range: the
// VSWR's from 1, and up to its ceiling at most.
void drawPanels(cairo_t* cr, const FrequencyPlotData& data, const FrequencyAxis& axis) {
  double gLow = std::numeric_limits<double>::infinity(), gHigh = -gLow;
  double fLow = gLow, fHigh = -gLow, vHigh = 1;
  for (const PlotPoint& p : data.points) {
    gLow = std::min(gLow, p.gainDbi);
    gHigh = std::max(gHigh, p.gainDbi);
    fLow = std::min(fLow, p.frontToBackDb);
    fHigh = std::max(fHigh, p.frontToBackDb);
    if (std::isfinite(p.vswr)) vHigh = std::max(vHigh, std::min(p.vswr, vswrCeiling));
  }
  const double h = (bottom - top - 2 * gap) / 3;
  const Panel gain = makePanel(top, top + h, gLow, gHigh, false, minimumDbSpan);
  const Panel fb = makePanel(top + h + gap, top + 2 * h + gap, fLow, fHigh, false, minimumDbSpan);
  const Panel vswr = makePanel(top + 2 * (h + gap), bottom, 1, std::max(vHigh, 1.5), true);
  drawPanel(cr, gain, axis, {data.gainLabel, trace, [](const PlotPoint& p) { return p.gainDbi; }}, data.points,
            data.markedIndex);
  drawPanel(cr, fb, axis, {"F/B (dB)", secondTrace, [](const PlotPoint& p) { return p.frontToBackDb; }}, data.points,
            data.markedIndex);
  drawPanel(cr, vswr, axis, {data.vswrLabel, accent, [](const PlotPoint& p) { return p.vswr; }}, data.points,
            data.markedIndex);
}

// The frequency axis under the last panel.
void frequencyTicks(cairo_t* cr, const FrequencyAxis& axis) {
  setColour(cr, ink);
  useFont(cr, 9.5);
  cairo_set_line_width(cr, 1);
  for (double t : axis.ticks) {
    const double xx = axis.x(t);
    cairo_move_to(cr, xx, bottom);
    cairo_line_to(cr, xx, bottom + 4);
    cairo_stroke(cr);
    drawText(cr, xx, bottom + 16, tickText(t, axis.step), Anchor::centre);
  }
  useFont(cr, 10.5, true);
  drawText(cr, (left + right) / 2, bottom + 36, "Frequency (MHz)", Anchor::centre);
}

}  // namespace

Page frequencyPlotPage(const FrequencyPlotData& data) {
  return Page{pageWidth, pageHeight, [data](cairo_t* cr) {
                setColour(cr, ink);
                useFont(cr, 17, true);
                drawText(cr, pageWidth / 2, 38, data.title, Anchor::centre);
                if (data.points.empty()) return;
                const FrequencyAxis axis = frequencyAxis(data.points);
                drawPanels(cr, data, axis);
                frequencyTicks(cr, axis);
                useFont(cr, 9);
                setColour(cr, ink, 0.6);
                drawText(cr, pageWidth - 20, pageHeight - 12, "LOBECAD", Anchor::right);
              }};
}

}  // namespace lobecad::draw
