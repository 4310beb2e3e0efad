// The plot of gain, F/B and VSWR as an antenna engineer reads it: axes that do
// not blow a flat curve up into a cliff, and values past an axis said so.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "draw/frequency_plot.h"
#include "draw/picture_layers.h"

namespace lobecad::draw {
namespace {

FrequencyPlotData plotOf(double gainStep, double frontToBackStep, const std::vector<double>& vswrs) {
  FrequencyPlotData data;
  data.title = "test";
  data.vswrLabel = "VSWR";
  for (std::size_t k = 0; k < vswrs.size(); ++k)
    data.points.push_back({144 + 0.1 * static_cast<double>(k), 10 + gainStep * static_cast<double>(k),
                           20 + frontToBackStep * static_cast<double>(k), vswrs[k]});
  return data;
}

// The tick values written left of the axis between two heights, in points
// (the page is drawn one pixel a point).
std::vector<double> axisValues(const LayeredPixels& layers, double y0, double y1) {
  std::vector<double> values;
  for (const PlacedText& t : layers.texts) {
    if (t.anchor != Anchor::right || t.x > 80 || t.y < y0 || t.y > y1) continue;
    std::string text = t.text;
    if (text.rfind("\u2212", 0) == 0) text.replace(0, 3, "-");
    double v = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), v).ec == std::errc()) values.push_back(v);
  }
  return values;
}

double span(const std::vector<double>& values) {
  if (values.empty()) return 0;
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return *high - *low;
}

TEST(FrequencyPlot, GainAndFrontToBackAxesSpanAFewDecibels) {
  // 0.05 dB over the sweep: a flat line, not a cliff.
  const Page page = frequencyPlotPage(plotOf(0.01, -0.01, {1.2, 1.3, 1.4, 1.5, 1.6, 1.7}));
  const LayeredPixels layers = renderLayers(page, static_cast<int>(page.width), static_cast<int>(page.height), 6);
  EXPECT_GE(span(axisValues(layers, 70, 225)), 3.0);   // gain
  EXPECT_GE(span(axisValues(layers, 247, 401)), 3.0);  // F/B
  // A wide range keeps its own axis.
  const Page wide = frequencyPlotPage(plotOf(2, 3, {1.2, 1.3, 1.4, 1.5, 1.6, 1.7}));
  const LayeredPixels wideLayers = renderLayers(wide, static_cast<int>(wide.width), static_cast<int>(wide.height), 6);
  EXPECT_GE(span(axisValues(wideLayers, 70, 225)), 10.0);
  EXPECT_LE(span(axisValues(wideLayers, 70, 225)), 20.0);
}

TEST(FrequencyPlot, ValuesPastTheAxisAreMarkedOffScale) {
  const auto offScaleTexts = [](const FrequencyPlotData& data) {
    const Page page = frequencyPlotPage(data);
    const LayeredPixels layers = renderLayers(page, static_cast<int>(page.width), static_cast<int>(page.height), 6);
    int count = 0;
    for (const PlacedText& t : layers.texts) count += t.text.find("off scale") != std::string::npos;
    return count;
  };
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(offScaleTexts(plotOf(0.5, 1, {1.5, 3, 14, inf, 2})), 1);
  EXPECT_EQ(offScaleTexts(plotOf(0.5, 1, {1.5, 3, 4, 9.5, 2})), 0);
}

}  // namespace
}  // namespace lobecad::draw
