#include "core/picture.h"

#include <gtest/gtest.h>

#include "core/single_constant.h"

namespace lobecad::core {
namespace {

struct PictureCase {
  const char* picture;
  double value;
  const char* text;
};

TEST(FormatPicture, RightAlignedAndRounded) {
  const PictureCase cases[] = {
      {"###.##", 0.5, "  0.50"},
      {"###.##", 0.0, "  0.00"},
      {"###.##", -17.12, "-17.12"},
      {"###.##", 7.79, "  7.79"},
      {"###.###", single(7.3f), "  7.300"},
      {"####.###", 14.175, "  14.175"},
      {"###.####", 16.33500000368804, " 16.3350"},
      {"##.##", 2.346, " 2.35"},
      {"###.#", 150.4, "150.4"},
      {"####.#", 130.0 / 3.0, "  43.3"},
      {"#######.", 5.0, "      5."},
      {"###", 5.0, "  5"},
      {".###", 0.5, ".500"},
      {"#.##", -0.5, "-.50"},
      {"##.##", -0.5, "-0.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatPicture(c.picture, c.value), c.text) << c.picture << " " << c.value;
}

// Half away from zero, decided by the exact binary value rather than by the
// decimal text or the C library's tie rule.
TEST(FormatPicture, HalfAwayFromZeroOnExactValue) {
  const PictureCase cases[] = {
      {"#.##", 0.125, "0.13"},   // exact tie
      {"#.##", -0.125, "-.13"},  // exact tie, negative
      {"#.##", 2.675, "2.67"},   // just below the tie in binary
      {"#.##", 1.005, "1.00"},   // just below the tie in binary
      {"#.#", 0.45, "0.5"},      // just above the tie in binary
      {"#.#", 0.35, "0.3"},      // just below the tie in binary
      {"###.", 2.5, "  3."},    {"###.", 3.5, "  4."},
      {"###.", -2.5, " -3."},   {"#.####", 0.00005, "0.0001"},  // above the tie in binary
  };
  for (const auto& c : cases) EXPECT_EQ(formatPicture(c.picture, c.value), c.text) << c.picture << " " << c.value;
}

TEST(FormatPicture, ZeroAfterRoundingHasNoMinus) {
  EXPECT_EQ(formatPicture("###.##", -0.004), "  0.00");
  EXPECT_EQ(formatPicture("###.##", -0.0), "  0.00");
  EXPECT_EQ(formatPicture("###.##", -0.005), " -0.01");
}

TEST(FormatPicture, TooWideGetsPercentAndFullNumber) {
  const PictureCase cases[] = {
      {"#.##", 9.999, "%10.00"},        {"###.###", 1000.0, "%1000.000"}, {"###.###", 999.9996, "%1000.000"},
      {"###.###", 999.9994, "999.999"}, {"###.##", -100.0, "%-100.00"},   {"##.##", -99.99, "%-99.99"},
      {"###", 1234.0, "%1234"},         {".###", -0.5, "%-.500"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatPicture(c.picture, c.value), c.text) << c.picture << " " << c.value;
}

TEST(FormatPicture, HugeValuesKeepEveryDigit) {
  const std::string text = formatPicture("###.##", 1e300);
  ASSERT_EQ(text.size(), 1u + 301u + 3u);
  EXPECT_EQ(text.substr(0, 3), "%10");
  EXPECT_EQ(text.substr(text.size() - 3), ".00");
}

TEST(FitPicture, TooWideForTheFieldTakesTheExponentForm) {
  const struct {
    const char* picture;
    double value;
    int width;
    const char* text;
  } cases[] = {
      {"###.##", 7.79, 6, "  7.79"},       {"###.##", 1000.0, 8, "%1000.00"},
      {"###.##", 1000.0, 6, "%1D+03"},     {"###.##", 12345.6, 6, "%1D+04"},
      {"###.##", 12345.6, 8, "%1.2D+04"},  {"####.#", 9.399535779155177e24, 12, "%9.39954D+24"},
      {"###.##", -2.4e300, 8, "%-2D+300"}, {"###.##", 1e300, 5, "%1000"},  // not even one digit and its exponent fit
  };
  for (const auto& c : cases)
    EXPECT_EQ(fitPicture(c.picture, c.value, c.width), c.text) << c.picture << " " << c.value << " " << c.width;
}

TEST(PictureFormat, SevenMinusDecimalsThenPointThenDecimals) {
  const struct {
    int decimals;
    const char* picture;
  } cases[] = {{0, "#######."}, {3, "####.###"}, {4, "###.####"}, {5, "##.#####"}, {7, ".#######"}};
  for (const auto& c : cases) EXPECT_EQ(pictureFormat(c.decimals), c.picture);
}

}  // namespace
}  // namespace lobecad::core
