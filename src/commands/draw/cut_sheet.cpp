/*
 * Draws the sheet on one A4 landscape page, in points with y growing downwards. cutSheetPage only
 * wraps the data in a callback; drawSheet does the work when the page is rendered. It derives
 * separate scales along and across the boom, then paints the boom, the elements with their
 * dimensions, and last the reflector's reference line and the boom's length. The elements must
 * come in order of position, since the first is taken as the reflector and the last as the far
 * end.
 */
#include "draw/cut_sheet.h"

#include <algorithm>
#include <cmath>

#include "draw/drawing_text.h"
#include "draw/plot_style.h"

namespace lobecad::draw {

namespace {

constexpr double pageWidth = 841.89;  // A4 across
constexpr double pageHeight = 595.28;
constexpr double margin = 40;

// The tip is at (x, y) and (dx, dy) must be a unit vector; the base lies 5 points back and reaches
// 2 to each side.
void arrowHead(cairo_t* cr, double x, double y, double dx, double dy) {
  const double size = 5;
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x - dx * size - dy * size * 0.4, y - dy * size + dx * size * 0.4);
  cairo_line_to(cr, x - dx * size + dy * size * 0.4, y - dy * size - dx * size * 0.4);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// A dimension line between two points with arrows at both ends.
void dimension(cairo_t* cr, double x1, double y1, double x2, double y2) {
  const double length = std::hypot(x2 - x1, y2 - y1);
  // Coinciding points have no direction, and dividing by the length would give NaN coordinates.
  if (length <= 0) return;
  const double dx = (x2 - x1) / length;
  const double dy = (y2 - y1) / length;
  cairo_set_line_width(cr, 0.6);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
  arrowHead(cr, x2, y2, dx, dy);
  arrowHead(cr, x1, y1, -dx, -dy);
}

void drawSheet(cairo_t* cr, const CutSheetData& data) {
  setColour(cr, ink);
  useFont(cr, 15, true);
  drawText(cr, margin, margin, data.title);
  useFont(cr, 10);
  setColour(cr, ink, 0.75);
  drawText(cr, margin, margin + 16, data.subtitle);
  // The front() and back() calls below need at least one element.
  if (data.elements.empty()) return;

  // The boom runs across the page; element lengths are to their own scale
  // (half of the drawing's height for the longest), so that short spacings
  // and long elements both read.
  double longest = 0;
  for (const CutSheetElement& e : data.elements)
    for (const auto& s : e.sections) longest = std::max(longest, s.first);
  // The range takes in both the boom and the outer elements, so whichever sticks out stays on the
  // page.
  const double first = std::min(data.boomStart, data.elements.front().position);
  const double last = std::max(data.boomEnd, data.elements.back().position);
  const double left = margin + 20;
  const double right = pageWidth - margin - 70;
  // The floor of 1e-9 avoids a division by zero when a single element has no boom; it then stands
  // at the left edge.
  const double along = (right - left) / std::max(last - first, 1e-9);
  const double top = margin + 70;
  const double bottom = pageHeight - margin - 80;
  const double axis = (top + bottom) / 2;
  // Scales half-lengths: the drawing has 182.64 points each side of the axis, so a longest half of
  // 5 gives about 36.5 points per unit and its tips touch top and bottom.
  const double across = (bottom - top) / 2 / std::max(longest, 1e-9);
  const auto xOf = [&](double position) { return left + (position - first) * along; };
  // Tube diameters are drawn widened, or they would not show at this scale.
  double widest = 0;
  for (const CutSheetElement& e : data.elements)
    for (const auto& s : e.sections) widest = std::max(widest, s.second);
  // The widest tube becomes 7 points and the others follow in proportion, but not below 1: with a
  // widest of 0.025, a 0.001 tube comes to 0.28 and is drawn 1 wide.
  const double tubeScale = widest > 0 ? 7 / widest : 1;

  if (data.boomDiameter > 0) {
    setColour(cr, gridMajor);
    const double h = std::max(4.0, data.boomDiameter * tubeScale);
    cairo_rectangle(cr, xOf(data.boomStart), axis - h / 2, xOf(data.boomEnd) - xOf(data.boomStart), h);
    cairo_fill(cr);
  } else {
    setColour(cr, gridMajor);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, xOf(data.elements.front().position), axis);
    cairo_line_to(cr, xOf(data.elements.back().position), axis);
    cairo_stroke(cr);
  }

  for (std::size_t i = 0; i < data.elements.size(); ++i) {
    const CutSheetElement& e = data.elements[i];
    const double x = xOf(e.position);
    double from = 0;
    setColour(cr, trace);
    // Each tube starts where the one before ended, so the ends must increase: 2 and 5 give 0 to 2
    // and 2 to 5, mirrored about the axis.
    for (const auto& [to, diameter] : e.sections) {
      const double w = std::max(1.0, diameter * tubeScale);
      cairo_rectangle(cr, x - w / 2, axis - to * across, w, (to - from) * across);
      cairo_rectangle(cr, x - w / 2, axis + from * across, w, (to - from) * across);
      cairo_fill(cr);
      from = to;
    }
    const double half = e.sections.empty() ? 0 : e.sections.back().first;
    // The length tip to tip, beside the element.
    setColour(cr, ink);
    const double dx = x + 9;
    dimension(cr, dx, axis - half * across, dx, axis + half * across);
    cairo_save(cr);
    cairo_translate(cr, dx + 4, axis - half * across * 0.5);
    // After this turn x runs up the page and y to the right, so the 7 below moves the baseline
    // right, clear of the dimension line.
    cairo_rotate(cr, -M_PI / 2);
    useFont(cr, 8);
    drawText(cr, 0, 7, e.lengthText, Anchor::centre);
    cairo_restore(cr);
    // The label above the tip.
    // Neighbours' labels take turns at two heights, so that close ones both read.
    useFont(cr, 8, true);
    drawText(cr, x, axis - half * across - (i % 2 == 0 ? 6 : 16), e.label, Anchor::centre);
    // The place from the reflector, on staggered rows below the beam.
    if (i > 0) {
      // Four rows 14 points apart keep neighbouring texts from overlapping; the fifth element
      // after the reflector returns to the first row.
      const double y = bottom + 18 + 14 * static_cast<double>((i - 1) % 4);
      setColour(cr, ink, 0.5);
      cairo_set_line_width(cr, 0.4);
      cairo_move_to(cr, x, axis + half * across + 2);
      cairo_line_to(cr, x, y + 3);
      cairo_stroke(cr);
      setColour(cr, ink);
      dimension(cr, xOf(data.elements.front().position), y, x, y);
      useFont(cr, 8);
      drawText(cr, x + 3, y - 2, e.positionText, Anchor::left);
    }
  }
  setColour(cr, ink, 0.5);
  cairo_set_line_width(cr, 0.4);
  const double reflectorX = xOf(data.elements.front().position);
  cairo_move_to(cr, reflectorX, axis);
  // The lowest row lies at bottom + 60, so this line passes the start of every position dimension.
  cairo_line_to(cr, reflectorX, bottom + 75);
  cairo_stroke(cr);
  if (data.boomDiameter > 0 && !data.boomLengthText.empty()) {
    setColour(cr, ink);
    const double y = top - 22;
    dimension(cr, xOf(data.boomStart), y, xOf(data.boomEnd), y);
    useFont(cr, 9);
    drawText(cr, (xOf(data.boomStart) + xOf(data.boomEnd)) / 2, y - 4, data.boomLengthText, Anchor::centre);
  }
}

}  // namespace

Page cutSheetPage(const CutSheetData& data) {
  // The data is captured by value because the page may be drawn after the caller's copy is gone.
  return Page{pageWidth, pageHeight, [data](cairo_t* cr) { drawSheet(cr, data); }};
}

}  // namespace lobecad::draw
