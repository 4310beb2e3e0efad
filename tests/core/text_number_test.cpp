/*
 * Checks that textToNumber reads the longest number at the start of a text and ignores the rest,
 * giving 0 where no number starts. Leading blanks and a minus are accepted, a plus sign is not,
 * except within an exponent.
 */
#include "core/text_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lobecad::core {
namespace {

TEST(TextToNumber, LongestLeadingDecimalNumber) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"12.5.3", 12.5},
      {"12-3", 12},
      {"", 0},
      {"-", 0},
      {".", 0},
      {"-.", 0},
      {"5.", 5},
      {".5", 0.5},
      {"-.5", -0.5},
      {"  -2", -2},
      {"abc", 0},
      {"+5", 0},
      {"- 5", 0},
      {"14.175", 14.175},
      {" 7.300000190734863", 7.300000190734863},
      {" .009999999776482582", 0.009999999776482582},
      {"0030.77", 30.77},
      {"7 3", 7},
      {"--5", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(textToNumber(c.text), c.value) << '"' << c.text << '"';
}

// The exponent form written for very large and very small magnitudes reads
// back; an incomplete exponent ends the number before its letter.
TEST(TextToNumber, ExponentForm) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {" 4.950000001117587D-02", 0.04950000001117587},
      {" 1D+16", 1e16},
      {"-1.1D-16", -1.1e-16},
      {" 1.1E-07", 1.1e-7},
      {"1e5", 1e5},
      {"1E", 1},
      {"1D+", 1},
      {"2.5E-x", 2.5},
      {"1D+400", HUGE_VAL},
      {"1D-400", 0},
      {".0001D+999999999", HUGE_VAL},
  };
  for (const auto& c : cases) EXPECT_EQ(textToNumber(c.text), c.value) << '"' << c.text << '"';
}

// Needs signbit, since -0.0 compares equal to 0 and EXPECT_EQ would let it pass.
TEST(TextToNumber, NegativeZeroIsPlainZero) {
  EXPECT_FALSE(std::signbit(textToNumber("-0")));
  EXPECT_FALSE(std::signbit(textToNumber("-.000")));
}

// Too many digits give an infinity with the sign kept. On the small side, a 1 in the 401st decimal
// is far below the smallest double, about 5e-324, and gives 0.
TEST(TextToNumber, DigitsBeyondDoubleRange) {
  const std::string huge = "1" + std::string(400, '0');
  EXPECT_EQ(textToNumber(huge), HUGE_VAL);
  EXPECT_EQ(textToNumber("-" + huge), -HUGE_VAL);
  EXPECT_EQ(textToNumber("." + std::string(400, '0') + "1"), 0.0);
}

}  // namespace
}  // namespace lobecad::core
