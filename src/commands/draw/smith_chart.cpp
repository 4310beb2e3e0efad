#include "draw/smith_chart.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/runtime_error.h"
#include "draw/drawing_text.h"
#include "draw/picture_layers.h"
#include "draw/plot_style.h"
#include "engine/line_match.h"

namespace lobecad::draw {

namespace {

constexpr double pageWidth = 600;
constexpr double pageHeight = 660;
constexpr double radius = 240;  // of the unit circle, points
constexpr double centreX = pageWidth / 2;
constexpr double centreY = 330;

constexpr double majorResistances[] = {0.2, 0.5, 1, 2, 5};
constexpr double minorResistances[] = {0.1, 0.3, 0.4, 0.6, 0.7, 0.8, 0.9, 1.2, 1.4, 1.6, 1.8, 3, 4};
constexpr double majorReactances[] = {0.2, 0.5, 1, 2, 5};
constexpr double minorReactances[] = {0.1, 0.3, 0.4, 0.6, 0.7, 0.8, 0.9, 1.2, 1.4, 1.6, 1.8, 3, 4};

// Chart coordinates: Γ = 1 on the right, positive reactance above.
double px(double gx) { return centreX + radius * gx; }
double py(double gy) { return centreY - radius * gy; }

void circle(cairo_t* cr, double gx, double gy, double gr) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, px(gx), py(gy), radius * gr, 0, 2 * std::numbers::pi);
}

void unitDiskClip(cairo_t* cr) {
  circle(cr, 0, 0, 1);
  cairo_clip(cr);
}

void resistanceCircle(cairo_t* cr, double r) { circle(cr, r / (1 + r), 0, 1 / (1 + r)); }
void reactanceCircles(cairo_t* cr, double x) {
  circle(cr, 1, 1 / x, 1 / x);
  circle(cr, 1, -1 / x, 1 / x);
}

void grid(cairo_t* cr) {
  cairo_save(cr);
  unitDiskClip(cr);
  cairo_set_line_width(cr, 0.5);
  setColour(cr, gridMinor);
  for (double r : minorResistances) resistanceCircle(cr, r);
  for (double x : minorReactances) reactanceCircles(cr, x);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.9);
  setColour(cr, gridMajor);
  for (double r : majorResistances) resistanceCircle(cr, r);
  for (double x : majorReactances) reactanceCircles(cr, x);
  cairo_move_to(cr, px(-1), py(0));
  cairo_line_to(cr, px(1), py(0));
  cairo_stroke(cr);
  cairo_restore(cr);

  cairo_set_line_width(cr, 1.6);
  setColour(cr, ink);
  circle(cr, 0, 0, 1);
  cairo_stroke(cr);
}

void gridLabels(cairo_t* cr) {
  useFont(cr, 9.5);
  setColour(cr, ink, 0.8);
  // Resistances on the real axis, left of where each circle crosses it.
  for (double r : majorResistances) {
    const double gx = (r - 1) / (r + 1);
    const std::string text = tickText(r, r < 1 ? 0.1 : 1);
    drawTurnedText(cr, px(gx) - 2.5, py(0) - 3, text);
  }
  drawText(cr, px(-1) - 4, py(0) + 3.5, "0", Anchor::right);
  drawText(cr, px(1) + 4, py(0) + 3.5, "\u221E", Anchor::left);
  // Reactances just outside the rim, where each arc meets it.
  for (double x : majorReactances) {
    for (int sign : {1, -1}) {
      // Γ = (jx - 1) / (jx + 1) lies on the rim at this angle.
      const double angle = std::atan2(2 * sign * x, sign * sign * x * x - 1);
      const double lx = px(1.06 * std::cos(angle));
      const double ly = py(1.06 * std::sin(angle));
      const std::string text = std::string(sign > 0 ? "+j" : "\u2212j") + tickText(x, x < 1 ? 0.1 : 1);
      drawTextMiddle(cr, lx, ly, text,
                     std::cos(angle) > 0.3    ? Anchor::left
                     : std::cos(angle) < -0.3 ? Anchor::right
                                              : Anchor::centre);
    }
  }
}

void vswrCircle(cairo_t* cr) {
  // VSWR 2 is |Γ| = 1/3.
  const double dashes[] = {5, 3};
  cairo_save(cr);
  cairo_set_dash(cr, dashes, 2, 0);
  cairo_set_line_width(cr, 1.1);
  setColour(cr, accent, 0.85);
  circle(cr, 0, 0, 1.0 / 3);
  cairo_stroke(cr);
  cairo_restore(cr);
  useFont(cr, 9);
  setColour(cr, accent);
  const double a = std::numbers::pi * 0.75;
  drawText(cr, px(std::cos(a) / 3) - 3, py(std::sin(a) / 3) - 3, "VSWR 2:1", Anchor::right);
}

struct Placed {
  double x, y;
};

struct Box {
  double x0, y0, x1, y1;
  bool meets(const Box& b, double margin = 0) const {
    return x0 - margin < b.x1 && b.x0 - margin < x1 && y0 - margin < b.y1 && b.y0 - margin < y1;
  }
};

// Where gridLabels and vswrCircle write their texts, so that no frequency
// label is set over one of them.
std::vector<Box> gridLabelBoxes(cairo_t* cr) {
  std::vector<Box> boxes;
  useFont(cr, 9.5);
  for (double r : majorResistances) {
    const double gx = (r - 1) / (r + 1);
    const double w = textWidth(cr, tickText(r, r < 1 ? 0.1 : 1));
    // Turned a quarter: it runs up from just above the axis.
    boxes.push_back({px(gx) - 2.5 - 10, py(0) - 3 - w, px(gx) - 2.5 + 1, py(0) - 3});
  }
  boxes.push_back({px(-1) - 4 - textWidth(cr, "0"), py(0) - 6, px(-1) - 4, py(0) + 5});
  boxes.push_back({px(1) + 4, py(0) - 6, px(1) + 4 + textWidth(cr, "\u221E"), py(0) + 5});
  for (double x : majorReactances) {
    for (int sign : {1, -1}) {
      const double angle = std::atan2(2 * sign * x, sign * sign * x * x - 1);
      const double lx = px(1.06 * std::cos(angle));
      const double ly = py(1.06 * std::sin(angle));
      const double w = textWidth(cr, std::string(sign > 0 ? "+j" : "\u2212j") + tickText(x, x < 1 ? 0.1 : 1));
      const double left = std::cos(angle) > 0.3 ? lx : std::cos(angle) < -0.3 ? lx - w : lx - w / 2;
      boxes.push_back({left, ly - 6, left + w, ly + 6});
    }
  }
  useFont(cr, 9);
  const double a = std::numbers::pi * 0.75;
  const double vx = px(std::cos(a) / 3) - 3, vy = py(std::sin(a) / 3) - 3;
  boxes.push_back({vx - textWidth(cr, "VSWR 2:1"), vy - 9, vx, vy + 2});
  return boxes;
}

// Whether segments ab and cd cross.
bool crosses(Placed a, Placed b, Placed c, Placed d) {
  const auto side = [](Placed p, Placed q, Placed r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
  const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

// Whether segment ab runs through the box.
bool throughBox(Placed a, Placed b, const Box& box) {
  const auto inside = [&](Placed p) { return p.x >= box.x0 && p.x <= box.x1 && p.y >= box.y0 && p.y <= box.y1; };
  if (inside(a) || inside(b)) return true;
  const Placed corners[4] = {{box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}};
  for (int i = 0; i < 4; ++i)
    if (crosses(a, b, corners[i], corners[(i + 1) % 4])) return true;
  return false;
}

// Where the sweep's points stand on the page.
std::vector<Placed> tracePoints(const SmithChartData& data) {
  std::vector<Placed> at;
  for (const ImpedancePoint& p : data.points) {
    double gx = 0, gy = 0;
    reflectionOf(p, data.z0, gx, gy);
    at.push_back({px(gx), py(gy)});
  }
  return at;
}

// The trace, and its points where they are few enough to tell apart.
void traceLine(cairo_t* cr, const std::vector<Placed>& at) {
  LayerScope layer(cr, Layer::data);
  setColour(cr, trace);
  cairo_set_line_width(cr, 1.8);
  cairo_move_to(cr, at[0].x, at[0].y);
  for (std::size_t k = 1; k < at.size(); ++k) cairo_line_to(cr, at[k].x, at[k].y);
  cairo_stroke(cr);
  if (at.size() <= 200) {
    for (const Placed& p : at) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, p.x, p.y, 1.9, 0, 2 * std::numbers::pi);
    }
    cairo_fill(cr);
  }
}

bool isMarked(int markedIndex, std::size_t count) { return markedIndex >= 0 && markedIndex < static_cast<int>(count); }

// Start: a ring; end: a cross; the marked point: a filled diamond.
void endMarks(cairo_t* cr, const std::vector<Placed>& at, int markedIndex) {
  cairo_set_line_width(cr, 1.8);
  setColour(cr, ink);
  noteMark(cr, Mark::start, at.front().x, at.front().y);
  cairo_new_sub_path(cr);
  cairo_arc(cr, at.front().x, at.front().y, 5.5, 0, 2 * std::numbers::pi);
  cairo_stroke(cr);
  const Placed& e = at.back();
  noteMark(cr, Mark::end, e.x, e.y);
  cairo_move_to(cr, e.x - 5, e.y - 5);
  cairo_line_to(cr, e.x + 5, e.y + 5);
  cairo_move_to(cr, e.x - 5, e.y + 5);
  cairo_line_to(cr, e.x + 5, e.y - 5);
  cairo_stroke(cr);
  if (isMarked(markedIndex, at.size())) {
    const Placed& m = at[static_cast<std::size_t>(markedIndex)];
    noteMark(cr, Mark::centre, m.x, m.y);
    setColour(cr, accent);
    cairo_move_to(cr, m.x, m.y - 5);
    cairo_line_to(cr, m.x + 5, m.y);
    cairo_line_to(cr, m.x, m.y + 5);
    cairo_line_to(cr, m.x - 5, m.y);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
}

// The points whose frequencies are labelled, in the order they find their
// places: the start, the end, the marked point, then every tenth or so.
std::vector<std::size_t> labelOrder(std::size_t count, int markedIndex) {
  std::vector<std::size_t> order{0, count - 1};
  if (markedIndex > 0 && markedIndex < static_cast<int>(count) - 1)
    order.push_back(static_cast<std::size_t>(markedIndex));
  const std::size_t stride = std::max<std::size_t>(1, count / 10);
  for (std::size_t k = stride; k + 1 < count; k += stride)
    if (k != static_cast<std::size_t>(markedIndex)) order.push_back(k);
  return order;
}

// The unit vector square off the trace at a point, from its neighbours.
Placed squareOff(const std::vector<Placed>& at, std::size_t index) {
  const Placed& p = at[index];
  const Placed& before = at[index > 0 ? index - 1 : index];
  const Placed& after = at[index + 1 < at.size() ? index + 1 : index];
  double nx = -(after.y - before.y), ny = after.x - before.x;
  double length = std::hypot(nx, ny);
  if (length < 1e-9) {
    // No direction to go by: away from the chart's centre, or up.
    nx = p.x - centreX;
    ny = p.y - centreY;
    length = std::hypot(nx, ny);
    if (length < 1e-9) nx = 0, ny = -1, length = 1;
  }
  return {nx / length, ny / length};
}

// A frequency label where it would stand: its text's anchor point, its box
// and its leader from the trace.
struct LabelSpot {
  double x, y;
  Anchor anchor;
  Box box;
  Placed from, to;
};

LabelSpot labelSpot(Placed p, double dx, double dy, double distance, double textWidth) {
  const double lx = p.x + dx * distance, ly = p.y + dy * distance;
  const Anchor anchor = dx > 0.35 ? Anchor::left : dx < -0.35 ? Anchor::right : Anchor::centre;
  const double left = anchor == Anchor::left ? lx : anchor == Anchor::centre ? lx - textWidth / 2 : lx - textWidth;
  return {lx,
          ly,
          anchor,
          {left - 1.5, ly - 6.5, left + textWidth + 1.5, ly + 5.5},
          {p.x + dx * 3, p.y + dy * 3},
          {lx - dx * 3, ly - dy * 3}};
}

// The frequency labels, each pushed out from the trace to the first place
// that covers no grid label, no other label and no part of the trace, and
// whose leader crosses neither the trace nor another leader.
class FrequencyLabels {
 public:
  FrequencyLabels(cairo_t* cr, const std::vector<Placed>& at) : cr_(cr), at_(at), gridBoxes_(gridLabelBoxes(cr)) {
    useFont(cr, 9.5);
    // In a terminal a label takes whole character cells: the trace keeps a
    // cell's width and half a cell's height from it, so that no cell of the
    // trace goes under the label.
    double cell = 0;
    inCells_ = characterTextWidth(cr, "0", cell);
    clearX_ = inCells_ ? cell : 3;
    clearY_ = inCells_ ? cell : 3;
  }

  // Square off the trace first, then turned a little either way; left out
  // where no place fits. In a terminal's few cells, square off only: a label
  // turned away would take cells the grid needs more.
  void place(std::size_t index, const std::string& text, bool marked) {
    const Placed n = squareOff(at_, index);
    const double w = textWidth(cr_, text);
    for (double turn : {0.0, 0.5, -0.5, 1.0, -1.0}) {
      if (inCells_ && turn != 0) return;
      for (double side : {1.0, -1.0}) {
        const double dx = side * (n.x * std::cos(turn) - n.y * std::sin(turn));
        const double dy = side * (n.x * std::sin(turn) + n.y * std::cos(turn));
        for (double distance : {14.0, 24.0, 36.0, 50.0}) {
          if (inCells_ && distance > 36) break;
          const LabelSpot spot = labelSpot(at_[index], dx, dy, distance, w);
          if (!fits(index, spot)) continue;
          draw(spot, text, marked);
          return;
        }
      }
    }
  }

 private:
  bool fits(std::size_t index, const LabelSpot& spot) const {
    const Box& box = spot.box;
    for (const Box& b : gridBoxes_)
      if (box.meets(b, 1)) return false;
    for (const Box& b : labels_)
      if (box.meets(b, 6) || throughBox(spot.from, spot.to, b)) return false;
    for (const auto& [a, b] : leaders_)
      if (crosses(spot.from, spot.to, a, b) || throughBox(a, b, box)) return false;
    if (box.x0 < 0 || box.x1 > pageWidth || box.y0 < 64 || box.y1 > pageHeight - 44) return false;
    const Box clear{box.x0 - clearX_, box.y0 - clearY_, box.x1 + clearX_, box.y1 + clearY_};
    for (std::size_t k = 0; k + 1 < at_.size(); ++k) {
      if (throughBox(at_[k], at_[k + 1], clear)) return false;
      if (k + 1 == index || k == index) continue;  // the leader starts where these end
      if (crosses(spot.from, spot.to, at_[k], at_[k + 1])) return false;
    }
    for (const Placed& q : at_)
      if (q.x >= clear.x0 && q.x <= clear.x1 && q.y >= clear.y0 && q.y <= clear.y1) return false;
    return true;
  }

  void draw(const LabelSpot& spot, const std::string& text, bool marked) {
    const Box& box = spot.box;
    setColour(cr_, {1, 1, 1}, 0.8);
    cairo_rectangle(cr_, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    cairo_fill(cr_);
    setColour(cr_, marked ? accent : ink);
    cairo_set_line_width(cr_, 0.6);
    cairo_move_to(cr_, spot.from.x, spot.from.y);
    cairo_line_to(cr_, spot.to.x, spot.to.y);
    cairo_stroke(cr_);
    drawTextMiddle(cr_, spot.x, spot.y, text, spot.anchor);
    labels_.push_back(box);
    leaders_.emplace_back(spot.from, spot.to);
  }

  cairo_t* cr_;
  const std::vector<Placed>& at_;
  const std::vector<Box> gridBoxes_;
  bool inCells_ = false;
  double clearX_ = 3;
  double clearY_ = 3;
  std::vector<Box> labels_;
  std::vector<std::pair<Placed, Placed>> leaders_;
};

void sweepTrace(cairo_t* cr, const SmithChartData& data) {
  if (data.points.empty()) return;
  const std::vector<Placed> at = tracePoints(data);
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, pageWidth, pageHeight);
  cairo_clip(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  traceLine(cr, at);
  LayerScope marks(cr, Layer::lettered);
  endMarks(cr, at, data.markedIndex);
  FrequencyLabels labels(cr, at);
  for (std::size_t index : labelOrder(at.size(), data.markedIndex))
    labels.place(index, frequencyText(data.points[index].frequencyMhz),
                 index == static_cast<std::size_t>(data.markedIndex));
  cairo_restore(cr);
}

void captions(cairo_t* cr, const SmithChartData& data) {
  setColour(cr, ink);
  useFont(cr, 17, true);
  drawText(cr, pageWidth / 2, 38, data.title, Anchor::centre);
  useFont(cr, 10.5);
  drawText(cr, pageWidth / 2, 56, data.caption, Anchor::centre);
  if (data.points.empty()) return;
  // The legend under the chart.
  const double y = pageHeight - 30;
  useFont(cr, 10.5);
  double x = 70;
  LayerScope marks(cr, Layer::lettered);
  cairo_set_line_width(cr, 1.6);
  noteMark(cr, Mark::start, x, y - 3.5);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y - 3.5, 4.5, 0, 2 * std::numbers::pi);
  cairo_stroke(cr);
  const std::string start = "start " + frequencyText(data.points.front().frequencyMhz) + " MHz";
  drawText(cr, x + 9, y, start);
  x += 9 + textWidth(cr, start) + 24;
  noteMark(cr, Mark::end, x, y - 3.5);
  cairo_move_to(cr, x - 4, y - 7.5);
  cairo_line_to(cr, x + 4, y + 0.5);
  cairo_move_to(cr, x - 4, y + 0.5);
  cairo_line_to(cr, x + 4, y - 7.5);
  cairo_stroke(cr);
  const std::string end = "end " + frequencyText(data.points.back().frequencyMhz) + " MHz";
  drawText(cr, x + 9, y, end);
  x += 9 + textWidth(cr, end) + 24;
  if (isMarked(data.markedIndex, data.points.size())) {
    noteMark(cr, Mark::centre, x, y - 3.5);
    setColour(cr, accent);
    cairo_move_to(cr, x, y - 8);
    cairo_line_to(cr, x + 4.5, y - 3.5);
    cairo_line_to(cr, x, y + 1);
    cairo_line_to(cr, x - 4.5, y - 3.5);
    cairo_close_path(cr);
    cairo_fill(cr);
    setColour(cr, ink);
    drawText(cr, x + 9, y,
             "centre " + frequencyText(data.points[static_cast<std::size_t>(data.markedIndex)].frequencyMhz) + " MHz");
  }
  useFont(cr, 9);
  setColour(cr, ink, 0.6);
  drawText(cr, pageWidth - 20, pageHeight - 12, "LOBECAD", Anchor::right);
}

}  // namespace

void reflectionOf(const ImpedancePoint& point, double z0, double& x, double& y) {
  try {
    const engine::LineMatch m = engine::matchAgainstLine(point.resistance, point.reactance, z0);
    x = m.reflectionReal;
    y = m.reflectionImag;
  } catch (const core::RuntimeError&) {
    // A load of -z0 has no place on the chart; it goes to the open end.
    x = 1;
    y = 0;
  }
}

Page smithChartPage(const SmithChartData& data) {
  return Page{pageWidth, pageHeight, [data](cairo_t* cr) {
                grid(cr);
                gridLabels(cr);
                vswrCircle(cr);
                sweepTrace(cr, data);
                captions(cr, data);
              }};
}

}  // namespace lobecad::draw
