/*
 * Checks the engine's small numeric helpers against values worked out by hand: the packed triangle
 * index, complex division and magnitude, and the decimal logarithm. The helpers that can fail take
 * a site number from the caller, and the tests require the error to carry that same number.
 */
#include "engine/numeric.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine_sites.h"
#include "engine_test_support.h"

namespace lobecad::engine {
namespace {

// Rows of a four by four triangle hold 4, 3, 2 and 1 entries, so row 2 starts at 5 and (2, 4) is
// 7.
TEST(PackedIndex, MapsTheUpperTriangleOfFourRowByRow) {
  struct Case {
    int i, j, expected;
  };
  for (const Case c :
       {Case{1, 1, 1}, Case{1, 4, 4}, Case{2, 2, 5}, Case{2, 4, 7}, Case{3, 3, 8}, Case{3, 4, 9}, Case{4, 4, 10}}) {
    EXPECT_EQ(packedIndex(c.i, c.j, 4), c.expected) << c.i << "," << c.j;
  }
}

TEST(PackedIndex, NumbersEveryTriangleWithoutGapsUpToTwentyElements) {
  for (int n = 1; n <= maxElements; ++n) {
    int next = 1;
    for (int i = 1; i <= n; ++i) {
      for (int j = i; j <= n; ++j) ASSERT_EQ(packedIndex(i, j, n), next++) << n << ": " << i << "," << j;
    }
    EXPECT_EQ(next - 1, n * (n + 1) / 2);
  }
  EXPECT_EQ(packedIndex(maxElements, maxElements, maxElements), packedSize);
}

TEST(ComplexDivide, DividesByAPureImaginary) {
  const Complex q = complexDivide({1, 0}, {0, 0.02}, 1);
  EXPECT_DOUBLE_EQ(q.re, 0);
  EXPECT_DOUBLE_EQ(q.im, -50);
  // (3 + j4)(1 + j2) / 5 = (-5 + j10) / 5 = -1 + j2.
  const Complex general = complexDivide({3, 4}, {1, -2}, 1);
  EXPECT_DOUBLE_EQ(general.re, -1);
  EXPECT_DOUBLE_EQ(general.im, 2);
}

TEST(ComplexDivide, ZeroDivisorIsDivisionByZeroAtTheCallersSite) {
  EXPECT_TRUE(testing::raises([] { complexDivide({1, 1}, {0, 0}, 142); }, core::errc::divisionByZero, 142));
}

TEST(DecimalLog, UsesTheTruncatedConstantAndRefusesNonPositiveArguments) {
  EXPECT_EQ(decimalLog(1, 1), 0);
  // The constant is 1/ln 10 cut after nine digits, so powers of ten fall short.
  EXPECT_NEAR(decimalLog(1000, 1), 3, 1e-8);
  // Guards the cut constant: an exact logarithm would pass the tolerance above but could return 3
  // here.
  EXPECT_LT(decimalLog(1000, 1), 3);
  EXPECT_TRUE(testing::raises([] { decimalLog(0, 150); }, core::errc::illegalFunctionCall, 150));
  EXPECT_TRUE(testing::raises([] { decimalLog(-2, 150); }, core::errc::illegalFunctionCall, 150));
}

TEST(ComplexMagnitude, IsTheEuclideanLength) { EXPECT_EQ(complexMagnitude(3, -4), 5); }

}  // namespace
}  // namespace lobecad::engine
