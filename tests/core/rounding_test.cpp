/*
 * Checks rounding to the nearest whole number with halves going to the even neighbour, and the 16
 * and 32 bit conversions that throw a RuntimeError when the result does not fit.
 */
#include "core/rounding.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <limits>

#include "core/runtime_error.h"

namespace lobecad::core {
namespace {

TEST(RoundHalfEven, HalvesGoToEvenNeighbour) {
  const struct {
    double value;
    double rounded;
  } cases[] = {
      {14.5, 14}, {7.5, 8},   {2.5, 2},          {3.5, 4},
      {-2.5, -2}, {-3.5, -4}, {10.5, 10},        {0.5, 0},
      {-0.5, 0},  {1.5, 2},   {2.4999999999, 2}, {2.5000001, 3},
      {-0.3, 0},  {-0.7, -1}, {1e300, 1e300},    {4503599627370497.0, 4503599627370497.0},
  };
  for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.value), c.rounded) << c.value;
}

TEST(RoundHalfEven, IndependentOfRoundingMode) {
  std::fesetround(FE_UPWARD);
  const double r = roundHalfEven(2.5);
  // Restored before the check, because the rounding mode outlives this test and would affect later
  // ones in the same thread.
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(r, 2.0);
}

// The range applies to the rounded value: 32767.4 becomes 32767 and fits, while 32767.5 goes to
// the even 32768 and overflows. The second argument comes back as the site of the error.
TEST(ToInteger, RangeLimitsAndOverflow) {
  EXPECT_EQ(toInt16(32767.4, 1), 32767);
  EXPECT_EQ(toInt16(-32768.5, 1), -32768);  // halves to even: -32768
  EXPECT_EQ(toInt16(3077.5, 1), 3078);
  EXPECT_EQ(toInt32(14175.5, 1), 14176);
  EXPECT_EQ(toInt32(-2147483648.0, 1), std::numeric_limits<std::int32_t>::min());

  const double outside16[] = {32767.5, -32769.0, 1e10, std::numeric_limits<double>::quiet_NaN()};
  for (double v : outside16) {
    try {
      toInt16(v, 42);
      ADD_FAILURE() << v << " did not overflow";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code(), errc::overflow);
      EXPECT_EQ(e.site(), 42);
    }
  }
  const double outside32[] = {2147483647.5, -2147483649.0, std::numeric_limits<double>::infinity()};
  for (double v : outside32) EXPECT_THROW(toInt32(v, 7), RuntimeError) << v;
}

}  // namespace
}  // namespace lobecad::core
