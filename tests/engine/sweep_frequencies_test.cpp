#include "engine/sweep_frequencies.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace lobecad::engine {
namespace {

double decimal(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return std::stod(text);
}

TEST(SweepFrequencies, EachStepStartsFromTheTextOfTheLast) {
  // 14.05 + .05 is 14.100000000000001, analysed as it is; its text " 14.1"
  // starts the next step, so the shown frequencies stay on the decimal grid
  // where plain accumulation drifts off it from the fourth point on.
  const std::vector<double> f = sweepFrequencies(14, 0.05, 20);
  ASSERT_EQ(f.size(), 20u);
  EXPECT_EQ(f[0], 14);
  EXPECT_EQ(f[2], 14.05 + 0.05);
  EXPECT_NE(f[2], 14.1);
  double plain = 14;
  for (int k = 0; k < 20; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(frequencyAsText(f[k]), decimal(14 + 0.05 * k, 2));
    if (k > 0) {
      EXPECT_EQ(f[k], nextSweepFrequency(f[k - 1], 0.05));
    }
    if (k == 3) {
      EXPECT_NE(plain, frequencyAsText(f[k]));
    }
    plain += 0.05;
  }
}

TEST(SweepFrequencies, SixteenDigitTextsRoundTheFrequencyItself) {
  // A value that needs 17 digits is shown with 16: its next step starts from the rounded value.
  const double f = 14.000000000000002;
  EXPECT_EQ(frequencyAsText(f), 14);
  EXPECT_EQ(nextSweepFrequency(f, 0.5), 14.5);
}

TEST(SweepFrequencies, DownwardZeroAndEmptySweeps) {
  EXPECT_EQ(sweepFrequencies(14, -0.25, 3), (std::vector<double>{14, 13.75, 13.5}));
  EXPECT_EQ(sweepFrequencies(7, 0, 3), (std::vector<double>{7, 7, 7}));
  EXPECT_TRUE(sweepFrequencies(14, 0.05, 0).empty());
  EXPECT_TRUE(sweepFrequencies(14, 0.05, -1).empty());
}

}  // namespace
}  // namespace lobecad::engine
