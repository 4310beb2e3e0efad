// The tolerance study's histograms: what falls in which bin, and pages that
// draw whatever the builds' values, one build or all alike included.
#include "draw/tolerance_histogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "draw/picture_layers.h"

namespace lobecad::draw {
namespace {

TEST(BinCounts, EachValueInOneBinTheLastClosed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> values;
    double low, high;
    int count;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {{0, 0.5, 1}, 0, 1, 2, {1, 2}},
      {{0.1, 0.2, 0.9, 1.0}, 0, 1, 4, {2, 0, 0, 2}},
      {{-0.1, 1.1, nan, 0.3}, 0, 1, 2, {1, 0}},  // outside and NaN left out
      {{5, 5}, 5, 5, 3, {0, 0, 0}},              // no width: nothing to bin
      {{}, 0, 1, 2, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(binCounts(c.values, c.low, c.high, c.count), c.expected);
}

bool anyInk(const RgbaPixels& p) {
  for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
    if (p.rgba[i] + p.rgba[i + 1] + p.rgba[i + 2] < 3 * 200) return true;
  return false;
}

TEST(ToleranceHistogram, DrawsTheBarsForAnyValues) {
  const std::vector<std::vector<double>> sets = {{15.1, 15.2, 15.2, 15.3}, {1.2}, {1.5, 1.5, 1.5}};
  for (const std::vector<double>& values : sets) {
    ToleranceHistogramData data{"T", "builds", {}};
    for (int k = 0; k < 3; ++k)
      data.panels.push_back({"Goal", values, values.front(), values.front(), values[0], values.back()});
    const LayeredPixels layers = renderLayers(toleranceHistogramPage(data), 360, 400, 6);
    EXPECT_TRUE(anyInk(layers.data)) << values.size();
    EXPECT_FALSE(layers.texts.empty());
  }
}

}  // namespace
}  // namespace lobecad::draw
