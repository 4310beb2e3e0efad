/*
 * Pins the exact strings that numberToText, singleToText and fixedText return, with each test
 * looping over a table of values and expected texts. The first two keep a leading position for a
 * blank or a minus, drop the zero before the point and switch to an exponent when the plain digits
 * run too long. fixedText takes a number of decimals instead, has no sign blank and keeps the
 * zero.
 */
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/single_constant.h"

namespace lobecad::core {
namespace {

struct DoubleCase {
  double value;
  const char* text;
};

TEST(NumberToText, FewestDigitsWithSignPosition) {
  const DoubleCase cases[] = {
      {0.0, " 0"},
      {-0.0, " 0"},
      {14.0, " 14"},
      {-17.12, "-17.12"},
      {0.5, " .5"},
      {-0.25, "-.25"},
      {30.77, " 30.77"},
      {1234.57, " 1234.57"},
      {0.1, " .1"},
      {1.0 / 3.0, " .3333333333333333"},
      {2.0 / 3.0, " .6666666666666666"},
      {123456789012345.6, " 123456789012345.6"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberToText(c.value), c.text) << c.value;
}

// Single-precision constants widened to double show all their binary digits,
// rounded to 16 where the shortest round trip needs 17.
TEST(NumberToText, WidenedSingleConstants) {
  const DoubleCase cases[] = {
      {single(7.3f), " 7.300000190734863"},
      {single(14.35f), " 14.35000038146973"},
      {single(18.3f), " 18.29999923706055"},
      {single(0.025f), " 2.500000037252903D-02"},  // 17 digits would follow the point
      {single(0.01f), " 9.999999776482582D-03"},
      {0.5 * (1.0 - single(0.01f)), " .4950000001117587"},
      {16.5 * (1.0 - single(0.01f)), " 16.33500000368804"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberToText(c.value), c.text) << c.value;
}

// Plain form holds up to 16 digits on either side of the point. 9999999999999998 has 16 and stays
// plain, while 1e16 needs 17 and turns into 1D+16. Below one, 1e-16 ends at the 16th decimal and
// stays plain, but 1.1e-16 would need a 17th.
TEST(NumberToText, ExponentFormBoundaries) {
  const DoubleCase cases[] = {
      {1e15, " 1000000000000000"},
      {9999999999999998.0, " 9999999999999998"},
      {1e16, " 1D+16"},
      {-1e16, "-1D+16"},
      {1.25e17, " 1.25D+17"},
      {1e100, " 1D+100"},
      {1e-16, " .0000000000000001"},
      {1.1e-16, " 1.1D-16"},
      {1.5e-17, " 1.5D-17"},
      {-1e-17, "-1D-17"},
      {1.234567890123456e-5, " 1.234567890123456D-05"},
      {0.0000123456789, " .0000123456789"},
      {1.7976931348623157e308, " 1.797693134862316D+308"},
      {5e-324, " 5D-324"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberToText(c.value), c.text) << c.value;
}

TEST(FixedText, AtMostTheDecimalsWithoutTrailingZeros) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {0.5, 4, "0.5"},        {12, 4, "12"},      {2.94115, 4, "2.9411"},  // below the tie in binary
      {2.94125, 4, "2.9413"}, {-2.25, 1, "-2.2"},                          // an exact tie goes to even
      {17.5, 0, "18"},        {0.00004, 4, "0"},  {1e20, 2, "100000000000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(fixedText(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
  // Every digit of the largest double, no exponent.
  EXPECT_EQ(fixedText(1.7976931348623157e308, 0).size(), 309u);
}

struct SingleCase {
  float value;
  const char* text;
};

// The limit here is seven digits: 1e6 fits, 1e7 has eight and takes the exponent. The float
// nearest 16777217 is 16777216, which rounds to 1.677722E+07.
TEST(SingleToText, SevenDigitsAndE) {
  const SingleCase cases[] = {
      {0.0f, " 0"},
      {7.3f, " 7.3"},
      {-17.12f, "-17.12"},
      {0.5f, " .5"},
      {1e6f, " 1000000"},
      {1e7f, " 1E+07"},
      {1e-7f, " .0000001"},
      {1.1e-7f, " 1.1E-07"},
      {1.0f / 3.0f, " .3333333"},
      {16777217.0f, " 1.677722E+07"},
  };
  for (const auto& c : cases) EXPECT_EQ(singleToText(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace lobecad::core
