/*
 * Shared helpers that choose round tick values, write them and frame a panel with them. The step
 * that niceTicks sets is the one to pass on to framedValueAxis, where tickText takes its decimals
 * from it.
 */
#include "draw/plot_style.h"

#include <cmath>
#include <algorithm>

#include "core/picture.h"
#include "draw/drawing_text.h"

namespace lobecad::draw {

namespace {}  // namespace

void setColour(cairo_t* cr, Colour c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

std::string tickText(double value, double step) {
  int decimals = 0;
  // Finds the fewest decimals, at most six, that make the step whole: 2.5 needs one, since 25 is
  // whole.
  while (decimals < 6 && std::fabs(step * std::pow(10, decimals) - std::round(step * std::pow(10, decimals))) > 1e-6)
    ++decimals;
  // Repeated adding can leave a tiny residue where a tick should be zero.
  if (std::fabs(value) < step * 1e-6) value = 0;
  return core::trimmedPicture(
      std::string(12, '#') + (decimals ? "." + std::string(static_cast<std::size_t>(decimals), '#') : ""), value);
}

std::vector<double> niceTicks(double low, double high, int count, double& step) {
  // An empty range is widened first, as its logarithm would fail: 50 to 50 becomes 47.5 to 52.5.
  if (!(high > low)) {
    const double pad = std::fabs(low) > 0 ? std::fabs(low) * 0.05 : 1;
    low -= pad;
    high += pad;
  }
  const double raw = (high - low) / std::max(1, count);
  const double magnitude = std::pow(10, std::floor(std::log10(raw)));
  const double fraction = raw / magnitude;
  // For 0 to 9.3 with count 5, raw is 1.86 and the step 2.
  step = (fraction <= 1 ? 1 : fraction <= 2 ? 2 : fraction <= 2.5 ? 2.5 : fraction <= 5 ? 5 : 10) * magnitude;
  std::vector<double> ticks;
  for (double t = std::floor(low / step) * step; t <= high + step * 1e-9; t += step) ticks.push_back(t);
  // Adds the tick that covers high: after 8 comes 10 for 9.3.
  if (ticks.empty() || ticks.back() < high - step * 1e-9) ticks.push_back(ticks.empty() ? high : ticks.back() + step);
  return ticks;
}

void framedValueAxis(cairo_t* cr, double x0, double y0, double x1, double y1, const std::vector<double>& ticks,
                     double step, const std::function<double(double)>& y) {
  setColour(cr, ink);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_stroke(cr);
  useFont(cr, 9.5);
  for (double t : ticks) {
    cairo_move_to(cr, x0 - 4, y(t));
    cairo_line_to(cr, x0, y(t));
    cairo_stroke(cr);
    drawTextMiddle(cr, x0 - 7, y(t), tickText(t, step), Anchor::right);
  }
}

std::string frequencyText(double mhz) { return core::trimmedPicture("######.###", mhz); }

}  // namespace lobecad::draw
