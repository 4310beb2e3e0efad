/*
 * Builds a page with two polar plots of an antenna's radiation pattern, E-plane left and H-plane
 * right. polarPatternPage stores a draw callback that paints the ground and heading, then for both
 * planes the grid, the curve and the beam marks, and last the legend. Levels become distances
 * through polarRadius and page points through polarPoint, so grid, curve and marks share one
 * scale. Before the ring values are lettered, a search tries spokes until their text boxes clear
 * each other, the rim's labels and the curve. The helpers outside the unnamed namespace take their
 * own centre, radius or page size and so serve other layouts too.
 */
#include "draw/polar_pattern.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/picture.h"
#include "draw/drawing_text.h"
#include "draw/picture_layers.h"
#include "draw/plot_style.h"

namespace lobecad::draw {

namespace {

constexpr double pageWidth = 860;
constexpr double pageHeight = 600;
constexpr double plotRadius = 175;
constexpr double plotY = 285;
// Centres at 220 and 640: with a radius of 175 the discs span 45 to 395 and 465 to 815, leaving 70
// points between them for the degree labels.
constexpr double plotX[2] = {pageWidth / 4 + 5, 3 * pageWidth / 4 - 5};

std::string degrees(double value) { return core::trimmedPicture("####.#", value) + "\u00B0"; }
std::string decibels(double value) {
  std::string text = core::trimmedPicture("####.##", value);
  if (text[0] == '-') text.replace(0, 1, "\u2212");
  return text;
}

void pointAt(double cx, double angleDeg, double r, double& x, double& y) { polarPoint(cx, plotY, angleDeg, r, x, y); }

struct Box {
  double x0, y0, x1, y1;
  bool holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  // Strict comparisons: boxes that only share an edge do not meet.
  bool meets(const Box& b) const { return x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1; }
};

// The ring values' boxes when they stand on the spoke at angleDeg, each just
// right of its ring's crossing.
std::vector<Box> ringLabelBoxes(cairo_t* cr, double cx, double angleDeg) {
  // Widths are measured in the font set on cr, so the caller must choose the lettering size first.
  // The boxes come out in the order of polarRingsDb, and grid pairs them with the rings by index.
  std::vector<Box> boxes;
  for (double db : polarRingsDb) {
    double x = 0, y = 0;
    pointAt(cx, angleDeg, plotRadius * polarRadius(db), x, y);
    boxes.push_back({x + 3, y - 5.5, x + 3 + textWidth(cr, ringText(db)), y + 5.5});
  }
  return boxes;
}

// How near the curve comes to the boxes: the least distance in points, 0 when
// it runs through one.
double clearance(const std::vector<Box>& boxes, double cx, const std::vector<engine::PatternSample>& samples) {
  double least = 1e9;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const engine::PatternSample& a = samples[i];
    // The index wraps, so the segment from the last sample back to the first is tested too, as
    // curve draws it.
    const engine::PatternSample& b = samples[(i + 1) % samples.size()];
    double ax = 0, ay = 0, bx = 0, by = 0;
    pointAt(cx, a.angleDeg, plotRadius * polarRadius(a.relativeDb), ax, ay);
    pointAt(cx, b.angleDeg, plotRadius * polarRadius(b.relativeDb), bx, by);
    // The segment in steps of about a point.
    const int steps = 1 + static_cast<int>(std::hypot(bx - ax, by - ay));
    // Both ends are included, and steps is at least 1, so two coinciding samples do not divide by
    // zero. A segment of 2.5 points is tested in 3 steps.
    for (int k = 0; k <= steps; ++k) {
      const double x = ax + (bx - ax) * k / steps, y = ay + (by - ay) * k / steps;
      for (const Box& box : boxes) {
        // On each axis the distance outside the box, 0 within its span: a point 4 left of the box
        // and 3 above it is 5 away.
        const double dx = std::max({box.x0 - x, 0.0, x - box.x1});
        const double dy = std::max({box.y0 - y, 0.0, y - box.y1});
        least = std::min(least, std::hypot(dx, dy));
      }
    }
  }
  return least;
}

// The spoke for the ring values: in the rear half, where the pattern is least
// in the way; the one that keeps the values farthest from the curve, the
// nearest to 165 degrees among those clear by a few points.
// The degree labels round the rim, as drawPolarGrid writes them.
std::vector<Box> rimLabelBoxes(cairo_t* cr, double cx) {
  // This leaves the font at 9.5, so a caller measuring ring values afterwards has to set its own
  // size again.
  useFont(cr, 9.5);
  std::vector<Box> boxes;
  for (int a = 0; a < 360; a += 30) {
    double x = 0, y = 0;
    pointAt(cx, a, plotRadius + 13, x, y);
    const double half = textWidth(cr, std::to_string(a) + "\u00B0") / 2;
    boxes.push_back({x - half - 1, y - 6, x + half + 1, y + 6});
  }
  return boxes;
}

// The values' boxes apart from each other and from the rim's labels.
bool apart(const std::vector<Box>& boxes, const std::vector<Box>& rim) {
  // Steep spokes pass more easily. The 0 and -3 dB rings lie 13.1 points apart, which at 165
  // degrees is 12.7 in height, more than a box's 11. At 90 degrees the boxes share one height and
  // overlap if the text is wider than 13.1.
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (std::size_t j = i + 1; j < boxes.size(); ++j)
      if (boxes[i].meets(boxes[j])) return false;
    for (const Box& r : rim)
      if (boxes[i].meets(r)) return false;
  }
  return true;
}

// Tries 165, 170, 160, 175, 155 and so on, out to 255 and 75 degrees, and takes the first spoke
// whose boxes stand apart and at least 3 points from the curve. Failing that, the spoke with the
// greatest clearance wins, and a tie keeps the earlier one, nearer 165. If the boxes stand apart
// on no spoke, 165 is returned.
double ringLabelAngle(cairo_t* cr, double cx, const std::vector<engine::PatternSample>& samples) {
  const std::vector<Box> rim = rimLabelBoxes(cr, cx);
  useFont(cr, 8.5);
  double best = 165, bestClearance = -1;
  for (int step = 0; step <= 18; ++step) {
    for (int side : {1, -1}) {
      const double angle = 165 + side * 5 * step;
      const std::vector<Box> boxes = ringLabelBoxes(cr, cx, angle);
      if (!apart(boxes, rim)) {
        // At step 0 both sides give the same angle, so the second is skipped.
        if (step == 0) break;
        continue;
      }
      const double c = samples.empty() ? 1e9 : clearance(boxes, cx, samples);
      if (c >= 3) return angle;
      if (c > bestClearance) {
        best = angle;
        bestClearance = c;
      }
      if (step == 0) break;
    }
  }
  return best;
}

void grid(cairo_t* cr, double cx, const std::vector<engine::PatternSample>& samples) {
  drawPolarGrid(cr, cx, plotY, plotRadius);
  // Ring values along a rear spoke where the curve leaves them clear, each on
  // a white backing so that the grid does not run through its digits.
  const double angle = ringLabelAngle(cr, cx, samples);
  // The size the search measured with, so these boxes are the ones it tested.
  useFont(cr, 8.5);
  const std::vector<Box> boxes = ringLabelBoxes(cr, cx, angle);
  for (std::size_t i = 0; i < std::size(polarRingsDb); ++i) {
    const Box& box = boxes[i];
    {
      // The inner block ends this scope before the digits are drawn.
      LayerScope lettered(cr, Layer::lettered);
      setColour(cr, {1, 1, 1}, 0.85);
      cairo_rectangle(cr, box.x0 - 1, box.y0, box.x1 - box.x0 + 2, box.y1 - box.y0);
      cairo_fill(cr);
    }
    setColour(cr, polarRingsDb[i] == -3 ? accent : ink, 0.9);
    drawTextMiddle(cr, box.x0, (box.y0 + box.y1) / 2, ringText(polarRingsDb[i]), Anchor::left);
  }
  useFont(cr, 9);
  setColour(cr, ink, 0.7);
  // At y = 83, between the 0 degree label centred at 97 and the title's line at 48.
  drawText(cr, cx, plotY - plotRadius - 27, "forward", Anchor::centre);
}

void curve(cairo_t* cr, double cx, const std::vector<engine::PatternSample>& samples) {
  if (samples.empty()) return;
  cairo_save(cr);
  LayerScope layer(cr, Layer::data);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // One pass beyond the last sample returns to the first, closing the outline. The samples are
  // joined in the order given, so they must run round the circle by angle.
  for (std::size_t i = 0; i <= samples.size(); ++i) {
    const engine::PatternSample& s = samples[i % samples.size()];
    double x = 0, y = 0;
    pointAt(cx, s.angleDeg, plotRadius * polarRadius(s.relativeDb), x, y);
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  closeAndDrawTrace(cr);
  cairo_restore(cr);
}

// The half-power directions of the main lobe, as short marks outside the rim.
void beamMarks(cairo_t* cr, double cx, const std::optional<double>& beamwidth) {
  if (!beamwidth) return;
  cairo_save(cr);
  LayerScope layer(cr, Layer::data);
  setColour(cr, accent);
  cairo_set_line_width(cr, 1.4);
  // The beam is taken as centred on 0 degrees: a beamwidth of 50 puts marks at -25 and 25. Each
  // runs from the -3 dB ring, 161.9 points out, to 4 points past the rim.
  for (double side : {-1.0, 1.0}) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    pointAt(cx, side * *beamwidth / 2, plotRadius * polarRadius(-3), x0, y0);
    pointAt(cx, side * *beamwidth / 2, plotRadius + 4, x1, y1);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

std::string lobeText(const engine::PatternLobe& lobe) {
  return std::string(lobe.plane == engine::PatternPlane::e ? "E" : "H") + "-plane at " + degrees(lobe.angleDeg);
}

void legend(cairo_t* cr, const PolarPatternData& data) {
  const engine::PatternFigures& f = data.pattern.figures;
  // Index 0 is the E-plane and 1 the H-plane in all three arrays, matching plotX and the planes
  // array in polarPatternPage; reordering one means reordering them all.
  const std::string planeTitles[2] = {"E-plane: elements and boom", "H-plane: across the elements, through the boom"};
  const std::optional<double> widths[2] = {f.eBeamwidthDeg, f.hBeamwidthDeg};
  const char* sideLabels[2] = {"90\u00B0: along the elements", "90\u00B0: up, for a horizontal beam"};
  for (int p = 0; p < 2; ++p) {
    useFont(cr, 12, true);
    setColour(cr, ink);
    drawText(cr, plotX[p], plotY + plotRadius + 36, planeTitles[p], Anchor::centre);
    useFont(cr, 11);
    drawText(cr, plotX[p], plotY + plotRadius + 52,
             "half-power beamwidth " + (widths[p] ? degrees(*widths[p]) : std::string("none")), Anchor::centre);
    // What lies at 90 degrees: said below the plot, not written over its grid.
    useFont(cr, 10);
    setColour(cr, ink, 0.75);
    drawText(cr, plotX[p], plotY + plotRadius + 67, sideLabels[p], Anchor::centre);
  }
  std::string figures = "Forward gain " + decibels(f.forwardGainDbi) + " dBi    F/B " + decibels(f.frontToBackDb) +
                        " dB    F/R " + decibels(f.frontToRearDb) + " dB (" + lobeText(f.rear) + ")    Side lobe ";
  // sideLobe is optional, so it is dereferenced, and sideLobeDb quoted, only when it is set.
  figures += f.sideLobe ? decibels(f.sideLobeDb) + " dB (" + lobeText(*f.sideLobe) + ")" : std::string("none");
  // The levels in this note are written out by hand, so a change to polarRingsDb, polarFloorDb or
  // the dashed ring has to be repeated here.
  drawPatternFooter(cr, pageWidth, pageHeight, figures,
                    "Scale: dB relative to the forward gain, linear in dB; rings at 0, \u22123 (dashed, half power), "
                    "\u221210, \u221220, \u221230 dB; centre \u221240 dB. Free space, " +
                        data.currents + ".");
}

}  // namespace

void closeAndDrawTrace(cairo_t* cr) {
  cairo_close_path(cr);
  setColour(cr, trace, 0.12);
  // Filling with preserve keeps the path for the stroke below; a plain fill would clear it and
  // leave no outline.
  cairo_fill_preserve(cr);
  setColour(cr, trace);
  cairo_set_line_width(cr, 1.8);
  cairo_stroke(cr);
}

std::string ringText(double db) {
  std::string text = tickText(db, 1) + " dB";
  // Only the leading ASCII hyphen is swapped for a true minus sign; 0 has no sign to replace.
  if (db < 0) text.replace(0, 1, "\u2212");
  return text;
}

// The dash is set for -3 dB and not cleared for the others, so callers must save and restore the
// cairo state round each ring, as drawRings does.
void ringStyle(cairo_t* cr, double db) {
  if (db == -3) {
    const double dashes[] = {4, 3};
    cairo_set_dash(cr, dashes, 2, 0);
    setColour(cr, accent, 0.8);
    cairo_set_line_width(cr, 0.9);
  } else {
    setColour(cr, db == 0 ? ink : gridMajor);
    cairo_set_line_width(cr, db == 0 ? 1.4 : 0.8);
  }
}

void polarPoint(double cx, double cy, double angleDeg, double r, double& x, double& y) {
  const double a = angleDeg * std::numbers::pi / 180;
  // Sine goes to x and cosine is subtracted from y because page y grows downwards: 0 degrees lands
  // at (cx, cy - r) and 90 at (cx + r, cy).
  x = cx + r * std::sin(a);
  y = cy - r * std::cos(a);
}

void drawRings(cairo_t* cr, double cx, double cy, double radius, double a0, double a1) {
  for (double db : polarRingsDb) {
    cairo_save(cr);
    ringStyle(cr, db);
    // Without a new sub-path cairo_arc would join the ring to any current point with a straight
    // line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius * polarRadius(db), a0, a1);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
}

void drawPolarGrid(cairo_t* cr, double cx, double cy, double radius) {
  cairo_set_line_width(cr, 0.5);
  setColour(cr, gridMinor);
  for (int a = 0; a < 360; a += 30) {
    double x = 0, y = 0;
    polarPoint(cx, cy, a, radius, x, y);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, x, y);
  }
  cairo_stroke(cr);
  useFont(cr, 9.5);
  setColour(cr, ink, 0.85);
  for (int a = 0; a < 360; a += 30) {
    double x = 0, y = 0;
    // The 13 point offset and the 9.5 font are repeated in rimLabelBoxes, and both must change
    // together or the ring values are checked against the wrong places.
    polarPoint(cx, cy, a, radius + 13, x, y);
    drawTextMiddle(cr, x, y, std::to_string(a) + "\u00B0", Anchor::centre);
  }
  drawRings(cr, cx, cy, radius, 0, 2 * std::numbers::pi);
}

// The parameters hide this file's constants of the same names, so the lines follow the caller's
// page size.
void drawPatternFooter(cairo_t* cr, double pageWidth, double pageHeight, const std::string& figures,
                       const std::string& scale) {
  const double y = pageHeight - 40;
  useFont(cr, 11);
  setColour(cr, ink);
  drawText(cr, pageWidth / 2, y, figures, Anchor::centre);
  useFont(cr, 9.5);
  setColour(cr, ink, 0.75);
  drawText(cr, pageWidth / 2, y + 17, scale, Anchor::centre);
}

void drawPatternHeading(cairo_t* cr, double pageWidth, const std::string& heading, const std::string& title) {
  setColour(cr, {1, 1, 1});
  // The paint covers whatever is already there, so the heading must be drawn before anything else
  // on the page.
  cairo_paint(cr);
  useFont(cr, 15, true);
  setColour(cr, ink);
  drawText(cr, pageWidth / 2, 30, heading, Anchor::centre);
  useFont(cr, 11);
  setColour(cr, ink, 0.8);
  drawText(cr, pageWidth / 2, 48, title, Anchor::centre);
}

// With a floor of -40, -3 dB gives 37/40 = 0.925 and -20 dB gives 0.5. Levels below the floor sit
// at the centre and levels above 0 dB on the rim.
double polarRadius(double relativeDb) { return std::clamp((relativeDb - polarFloorDb) / -polarFloorDb, 0.0, 1.0); }

Page polarPatternPage(const PolarPatternData& data) {
  Page page;
  page.width = pageWidth;
  page.height = pageHeight;
  // data is captured by value, so drawing does not depend on the caller's object still existing;
  // the plane pointers below point into that copy.
  page.draw = [data](cairo_t* cr) {
    drawPatternHeading(cr, pageWidth, "Radiation pattern at " + frequencyText(data.frequencyMhz) + " MHz", data.title);
    const std::vector<engine::PatternSample>* planes[2] = {&data.pattern.ePlane, &data.pattern.hPlane};
    const std::optional<double> widths[2] = {data.pattern.figures.eBeamwidthDeg, data.pattern.figures.hBeamwidthDeg};
    for (int p = 0; p < 2; ++p) {
      // The grid goes first, so that the curve and then the marks lie over its lines and the white
      // label backings.
      grid(cr, plotX[p], *planes[p]);
      curve(cr, plotX[p], *planes[p]);
      beamMarks(cr, plotX[p], widths[p]);
    }
    legend(cr, data);
  };
  return page;
}

}  // namespace lobecad::draw
