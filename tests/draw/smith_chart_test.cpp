// The Smith chart's frequency labels as an engineer reads them: none covers a
// grid label, none covers another, and no leader line crosses the trace.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>

#include "draw/picture_layers.h"
#include "draw/plot_style.h"
#include "draw/smith_chart.h"

namespace lobecad::draw {
namespace {

constexpr double characterWidth = 5.3;  // about the width of the chart's digits

struct Point {
  double x, y;
};
struct Box {
  double x0, y0, x1, y1;
};

bool crosses(Point a, Point b, Point c, Point d) {
  const auto side = [](Point p, Point q, Point r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
  const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

bool meets(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

Box boxOf(const PlacedText& t) {
  const double w = characterWidth * static_cast<double>(t.text.size());
  const double left = t.anchor == Anchor::left ? t.x : t.anchor == Anchor::centre ? t.x - w / 2 : t.x - w;
  return {left, t.y - 5, left + w, t.y + 5};
}

// A sweep of impedances (against 50 ohms) from a list of reflection points.
SmithChartData chartOf(const std::vector<std::complex<double>>& gammas) {
  SmithChartData data;
  data.title = "test";
  data.caption = "test";
  for (std::size_t k = 0; k < gammas.size(); ++k) {
    const std::complex<double> z = 50.0 * (1.0 + gammas[k]) / (1.0 - gammas[k]);
    data.points.push_back({144 + 0.1 * static_cast<double>(k), z.real(), z.imag()});
  }
  data.markedIndex = static_cast<int>(gammas.size() / 2);
  return data;
}

void expectClearLabels(const SmithChartData& data) {
  const Page page = smithChartPage(data);
  const LayeredPixels layers = renderLayers(page, 600, 660, characterWidth);
  std::vector<Point> trace;
  for (const ImpedancePoint& p : data.points) {
    double gx = 0, gy = 0;
    reflectionOf(p, data.z0, gx, gy);
    trace.push_back({300 + 240 * gx, 330 - 240 * gy});
  }
  std::vector<Box> gridLabels, frequencyLabels;
  for (const double r : {0.2, 0.5, 1.0, 2.0, 5.0}) {
    const double x = 300 + 240 * (r - 1) / (r + 1);
    const double w = characterWidth * (r < 1 ? 3 : 1);
    gridLabels.push_back({x - 12.5, 330 - 3 - w, x - 1.5, 330 - 3});
  }
  std::vector<std::pair<Point, Point>> leaders;
  for (const PlacedText& t : layers.texts) {
    int index = -1;
    for (std::size_t k = 0; k < data.points.size(); ++k)
      if (t.text == frequencyText(data.points[k].frequencyMhz)) index = static_cast<int>(k);
    if (t.y > 600 || t.y < 64) continue;  // title and legend
    if (index < 0) {
      // The resistance values are turned a quarter, running up from just
      // above the axis left of their circle's crossing; the terminal's level
      // form says nothing of where they stand on the page.
      if (std::fabs(t.y - 330) > 12) gridLabels.push_back(boxOf(t));
      continue;
    }
    frequencyLabels.push_back(boxOf(t));
    const Point p = trace[static_cast<std::size_t>(index)];
    const double d = std::hypot(t.x - p.x, t.y - p.y);
    leaders.push_back({{p.x + (t.x - p.x) * 3 / d, p.y + (t.y - p.y) * 3 / d}, {t.x, t.y}});
    for (std::size_t k = 0; k + 1 < trace.size(); ++k) {
      if (static_cast<int>(k) == index || static_cast<int>(k) + 1 == index) continue;
      EXPECT_FALSE(crosses(leaders.back().first, leaders.back().second, trace[k], trace[k + 1]))
          << "the leader of " << t.text << " crosses the trace between points " << k << " and " << k + 1;
    }
  }
  EXPECT_GE(frequencyLabels.size(), 3u);
  for (std::size_t i = 0; i < frequencyLabels.size(); ++i) {
    for (const Box& g : gridLabels)
      EXPECT_FALSE(meets(frequencyLabels[i], g))
          << "label " << i << " at " << frequencyLabels[i].x0 << "," << frequencyLabels[i].y0 << " on a grid label at "
          << g.x0 << "," << g.y0 << "-" << g.x1 << "," << g.y1;
    for (std::size_t j = i + 1; j < frequencyLabels.size(); ++j)
      EXPECT_FALSE(meets(frequencyLabels[i], frequencyLabels[j])) << "labels " << i << " and " << j;
  }
}

TEST(SmithChartLabels, AlongTheRealAxisTheyKeepOffTheResistanceValues) {
  // A sweep that runs just above the real axis, over the values 0.5, 1 and 2.
  std::vector<std::complex<double>> gammas;
  for (int k = 0; k < 24; ++k) gammas.emplace_back(-0.5 + 0.06 * k, 0.03 + 0.002 * k);
  expectClearLabels(chartOf(gammas));
}

TEST(SmithChartLabels, OnACurlingTraceNoLeaderCrossesIt) {
  // A loop that turns back over itself, as a sweep through resonance does.
  std::vector<std::complex<double>> gammas;
  for (int k = 0; k < 30; ++k) {
    const double a = 2 * std::numbers::pi * k / 22.0;
    gammas.push_back(std::polar(0.18 + 0.006 * k, a) + std::complex<double>(0.05, -0.02));
  }
  expectClearLabels(chartOf(gammas));
}

}  // namespace
}  // namespace lobecad::draw
