// The polar plots as an engineer reads them: the ring values never sit on the
// pattern's curve, and no caption is written over the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "draw/picture_layers.h"
#include "draw/polar_pattern.h"

namespace lobecad::draw {
namespace {

bool dark(const RgbaPixels& p, int x, int y) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return false;
  const unsigned char* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
  return px[0] + px[1] + px[2] < 3 * 200;
}

// A beam with its back lobe of about -22 dB spread round the rear, where the
// ring values used to stand.
PolarPatternData beam() {
  PolarPatternData data;
  data.title = "test";
  data.frequencyMhz = 144;
  for (int a = 0; a < 360; ++a) {
    const double t = a * std::numbers::pi / 180;
    const double level = 20 * std::log10(std::fabs(0.5 + 0.5 * std::cos(t)) + 0.075);
    const double relative = level - 20 * std::log10(1.075);
    data.pattern.ePlane.push_back({static_cast<double>(a), 10 + relative, relative});
    data.pattern.hPlane.push_back({static_cast<double>(a), 10 + relative, relative});
  }
  return data;
}

bool isRingValue(const std::string& text) { return text.size() > 3 && text.compare(text.size() - 3, 3, " dB") == 0; }

TEST(PolarPattern, RingValuesStayOffTheCurve) {
  const Page page = polarPatternPage(beam());
  const LayeredPixels layers = renderLayers(page, static_cast<int>(page.width), static_cast<int>(page.height), 6);
  int values = 0;
  for (const PlacedText& t : layers.texts) {
    if (!isRingValue(t.text) || t.anchor != Anchor::left) continue;
    ++values;
    SCOPED_TRACE(t.text);
    // The text's box: a digit is about 5.5 points wide at this size.
    const int width = static_cast<int>(5.2 * static_cast<double>(t.text.size() - 2));
    int inked = 0;
    for (int y = static_cast<int>(t.y) - 5; y <= static_cast<int>(t.y) + 5; ++y)
      for (int x = static_cast<int>(t.x); x <= static_cast<int>(t.x) + width; ++x) inked += dark(layers.data, x, y);
    EXPECT_EQ(inked, 0);
  }
  EXPECT_EQ(values, 10);  // five rings on each plot
}

TEST(PolarPattern, NoCaptionInsideTheRim) {
  const Page page = polarPatternPage(beam());
  const LayeredPixels layers = renderLayers(page, static_cast<int>(page.width), static_cast<int>(page.height), 6);
  const double centres[2] = {page.width / 4 + 5, 3 * page.width / 4 - 5};
  for (const PlacedText& t : layers.texts) {
    if (isRingValue(t.text)) continue;
    for (const double cx : centres) EXPECT_GT(std::hypot(t.x - cx, t.y - 285), 175.0) << t.text;
  }
}

}  // namespace
}  // namespace lobecad::draw
