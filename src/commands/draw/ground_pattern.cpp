/*
 * Lays out one page with two polar plots side by side, a half-disc of elevation and a full disc of
 * azimuth, with the figures in text beneath. groundPatternPage only builds the page; the drawing
 * runs when the page is rendered. The heading and both grids go down first, then the curves and
 * the take-off line over them, and the legend last. Grids and curves share the same point
 * functions and the same polarRadius scale, so a sample at -10 dB falls on the -10 dB ring.
 */
#include "draw/ground_pattern.h"

#include <cmath>
#include <numbers>

#include "core/picture.h"
#include "draw/drawing_text.h"
#include "draw/picture_layers.h"
#include "draw/plot_style.h"
#include "draw/polar_pattern.h"

namespace lobecad::draw {

namespace {

constexpr double pageWidth = 860;
constexpr double pageHeight = 600;
constexpr double plotRadius = 175;
// 860 / 4 + 5 = 220 here and 640 for azimuthX, so the discs span 45 to 395 and 465 to 815, with 70
// points between them for labels.
constexpr double elevationX = pageWidth / 4 + 5;
constexpr double elevationY = 350;  // the ground line
constexpr double azimuthX = 3 * pageWidth / 4 - 5;
constexpr double azimuthY = 285;

// Swaps a leading hyphen for the true minus sign, to match the minus signs in the footer's fixed
// text.
std::string trimmed(const std::string& picture, double value) {
  std::string text = core::trimmedPicture(picture, value);
  if (!text.empty() && text[0] == '-') text.replace(0, 1, "\u2212");
  return text;
}

std::string degrees(double value) { return trimmed("####.#", value) + "\u00B0"; }

// Elevation e from the forward horizon (right) over the zenith.
void elevationPoint(double e, double r, double& x, double& y) {
  // The sine is subtracted because y grows down the page: e = 90 at r = 175 gives (220, 175),
  // straight above the centre.
  const double a = e * std::numbers::pi / 180;
  x = elevationX + r * std::cos(a);
  y = elevationY - r * std::sin(a);
}

void azimuthPoint(double a, double r, double& x, double& y) { polarPoint(azimuthX, azimuthY, a, r, x, y); }

void elevationGrid(cairo_t* cr) {
  cairo_set_line_width(cr, 0.5);
  setColour(cr, gridMinor);
  for (int e = 0; e <= 180; e += 15) {
    double x = 0, y = 0;
    elevationPoint(e, plotRadius, x, y);
    // Moving back to the centre starts a new subpath, so the spokes gather in one path and a
    // single stroke draws them.
    cairo_move_to(cr, elevationX, elevationY);
    cairo_line_to(cr, x, y);
  }
  cairo_stroke(cr);
  useFont(cr, 9.5);
  setColour(cr, ink, 0.85);
  for (int e = 0; e <= 180; e += 30) {
    double x = 0, y = 0;
    elevationPoint(e, plotRadius + 14, x, y);
    // Past the zenith the label counts down to the back horizon, so 150 is written as 30.
    drawTextMiddle(cr, x, y, std::to_string(e <= 90 ? e : 180 - e) + "\u00B0", Anchor::centre);
  }
  // Angles in cairo turn clockwise on the page, so pi to 2 pi is the half above the ground line.
  drawRings(cr, elevationX, elevationY, plotRadius, std::numbers::pi, 2 * std::numbers::pi);
  // The ground.
  setColour(cr, ink, 0.8);
  cairo_set_line_width(cr, 1.2);
  cairo_move_to(cr, elevationX - plotRadius - 8, elevationY);
  cairo_line_to(cr, elevationX + plotRadius + 8, elevationY);
  cairo_stroke(cr);
  // Ring values just below the ground line, on the forward side.
  useFont(cr, 8.5);
  for (double db : polarRingsDb) {
    // The half-power ring's value on the back side: beside 0 dB it would run into it.
    const double side = db == -3 ? -1 : 1;
    setColour(cr, db == -3 ? accent : ink, 0.9);
    drawText(cr, elevationX + side * plotRadius * polarRadius(db), elevationY + 12, ringText(db), Anchor::centre);
  }
  useFont(cr, 9);
  setColour(cr, ink, 0.7);
  drawText(cr, elevationX + plotRadius + 4, elevationY + 26, "forward", Anchor::right);
  drawText(cr, elevationX - plotRadius - 4, elevationY + 26, "back", Anchor::left);
}

void azimuthGrid(cairo_t* cr) {
  drawPolarGrid(cr, azimuthX, azimuthY, plotRadius);
  useFont(cr, 8.5);
  for (double db : polarRingsDb) {
    double x = 0, y = 0;
    // At 165 degrees, 15 short of straight back, the numbers stay clear of the vertical axis.
    azimuthPoint(165, plotRadius * polarRadius(db), x, y);
    setColour(cr, db == -3 ? accent : ink, 0.9);
    drawTextMiddle(cr, x + 3, y, ringText(db), Anchor::left);
  }
  useFont(cr, 9);
  setColour(cr, ink, 0.7);
  drawText(cr, azimuthX, azimuthY - plotRadius - 27, "forward", Anchor::centre);
}

// Joins the samples in the order given, so they must be sorted by angle. An open curve starts from
// the centre; a closed one has no current point yet, and cairo then treats the first line_to as a
// move_to.
template <typename Point>
void curve(cairo_t* cr, const std::vector<engine::PatternSample>& samples, bool closed, Point point) {
  if (samples.empty()) return;
  cairo_save(cr);
  LayerScope layer(cr, Layer::data);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  double x = 0, y = 0;
  if (!closed) {
    point(0.0, 0.0, x, y);  // the centre: the half-disc's curve is closed along the ground
    cairo_move_to(cr, x, y);
  }
  for (std::size_t i = 0; i < samples.size(); ++i) {
    point(samples[i].angleDeg, plotRadius * polarRadius(samples[i].relativeDb), x, y);
    cairo_line_to(cr, x, y);
  }
  closeAndDrawTrace(cr);
  cairo_restore(cr);
}

// Runs 4 points past the outer ring. The dash pattern belongs to the state that cairo_restore puts
// back, so it doesn't leak into later strokes.
void takeOffMark(cairo_t* cr, double takeOffDeg) {
  cairo_save(cr);
  LayerScope layer(cr, Layer::data);
  const double dashes[] = {5, 3};
  cairo_set_dash(cr, dashes, 2, 0);
  setColour(cr, accent);
  cairo_set_line_width(cr, 1.1);
  double x = 0, y = 0;
  elevationPoint(takeOffDeg, plotRadius + 4, x, y);
  cairo_move_to(cr, elevationX, elevationY);
  cairo_line_to(cr, x, y);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void legend(cairo_t* cr, const GroundPatternData& data) {
  useFont(cr, 12, true);
  setColour(cr, ink);
  drawText(cr, elevationX, elevationY + 56, "Elevation: vertical plane through the boom", Anchor::centre);
  drawText(cr, azimuthX, azimuthY + plotRadius + 36, "Azimuth at the take-off angle", Anchor::centre);
  useFont(cr, 11);
  // The beamwidth is optional and is read only when set; otherwise the line says "none".
  drawText(cr, elevationX, elevationY + 72,
           "take-off " + degrees(data.takeOffDeg) + " (dashed), half-power beamwidth " +
               (data.elevationBeamwidthDeg ? degrees(*data.elevationBeamwidthDeg) : std::string("none")),
           Anchor::centre);
  drawText(cr, azimuthX, azimuthY + plotRadius + 52, "looking down, forward up", Anchor::centre);
  drawPatternFooter(cr, pageWidth, pageHeight,
                    "Gain " + trimmed("####.##", data.gainDbi) + " dBi at " + degrees(data.takeOffDeg) +
                        " elevation    F/B " + trimmed("####.##", data.frontToBackDb) + " dB    " + data.ground,
                    "Scale: dB relative to the gain at the take-off angle, linear in dB; rings at 0, \u22123 "
                    "(dashed), \u221210, \u221220, \u221230 dB; centre \u221240 dB; " +
                        data.currents + ".");
}

}  // namespace

Page groundPatternPage(const GroundPatternData& data) {
  Page page;
  page.width = pageWidth;
  page.height = pageHeight;
  // Captured by value, since the page can outlive the caller's data and may be drawn more than
  // once, as renderLayers does.
  page.draw = [data](cairo_t* cr) {
    drawPatternHeading(cr, pageWidth, "Radiation pattern over ground at " + frequencyText(data.frequencyMhz) + " MHz",
                       data.title);
    elevationGrid(cr);
    azimuthGrid(cr);
    curve(cr, data.elevation, false, [](double e, double r, double& x, double& y) { elevationPoint(e, r, x, y); });
    curve(cr, data.azimuth, true, [](double a, double r, double& x, double& y) { azimuthPoint(a, r, x, y); });
    takeOffMark(cr, data.takeOffDeg);
    legend(cr, data);
  };
  return page;
}

}  // namespace lobecad::draw
