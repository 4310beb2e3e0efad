/*
 * Checks the VSWR of feed impedances by working backwards from known answers. A reference row
 * fixes a normalized resistance and a shunt reactance, and matchedImpedance puts that shunt across
 * another row and compares the result with the reference. evaluateVswr does the same over a whole
 * table, while matchAgainstLine needs no reference row, only a line impedance. The failure tests
 * pin both the error code and the number passed with it, so moving a division to another site
 * shows up here.
 */
#include "engine/vswr.h"
#include "engine/line_match.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

#include "core/runtime_error.h"
#include "engine_test_support.h"

namespace lobecad::engine {
namespace {

AnalysisResult point(double frequency, std::complex<double> z) {
  AnalysisResult row;
  row.frequency = frequency;
  row.feedResistance = z.real();
  row.feedReactance = z.imag();
  return row;
}

// The impedance whose parallel with the shunt j65 is the pure resistance
// 43.33 x vswr: against the reference 30 - j20 its VSWR is that value.
AnalysisResult pointWithVswr(double vswr) {
  // Solves the parallel formula backwards: 1/z = 1/zm - 1/shunt, hence the minus sign below the
  // line. With vswr 1, zm is 43.33 and z comes out as 30 - j20, the reference itself.
  const std::complex<double> shunt(0, 65);
  const std::complex<double> zm(1300.0 / 30.0 * vswr, 0);
  return point(14, zm * shunt / (shunt - zm));
}

TEST(Vswr, ReferenceAndMatchedRows) {
  const VswrReference ref = vswrReference(point(14, {30, -20}));
  // |30 - j20|² is 1300. Divided by the resistance 30 it gives 43.33, by the reactance 20 it gives
  // 65.
  EXPECT_NEAR(ref.normalizedResistance, 1300.0 / 30.0, 1e-12);
  EXPECT_NEAR(ref.shuntReactance, 65, 1e-12);
  EXPECT_EQ(ref.frequency, 14);
  EXPECT_EQ(ref.reactanceSign, -1);

  for (const double vswr : {1.5, 2.346, 150.4}) {
    SCOPED_TRACE(vswr);
    const MatchedImpedance m = matchedImpedance(ref, pointWithVswr(vswr), false);
    EXPECT_NEAR(m.vswr, vswr, 1e-9 * vswr);
    EXPECT_NEAR(m.resistance, 1300.0 / 30.0 * vswr, 1e-6 * vswr);
    EXPECT_NEAR(m.reactance, 0, 1e-6 * vswr);
  }
  // The flag marks the reference row: the result is exactly 1 although this impedance would give
  // 3.
  EXPECT_EQ(matchedImpedance(ref, pointWithVswr(3), true).vswr, 1);
}

TEST(Vswr, ShuntScalesWithFrequencyBySignOfTheReference) {
  // An open circuit at 28 MHz leaves the shunt alone: j65 x 14/28 for a
  // capacitive reference, -j65 x 28/14 for an inductive one.
  const AnalysisResult open = point(28, {1e9, 0});
  EXPECT_NEAR(matchedImpedance(vswrReference(point(14, {30, -20})), open, false).reactance, 32.5, 1e-6);
  EXPECT_NEAR(matchedImpedance(vswrReference(point(14, {30, 20})), open, false).reactance, -130, 1e-6);
}

TEST(Vswr, FailuresRaiseErrorElevenAtTheirSites) {
  using core::errc::divisionByZero;
  EXPECT_TRUE(testing::raises([] { vswrReference(point(14, {0, -20})); }, divisionByZero, 610));
  EXPECT_TRUE(testing::raises([] { vswrReference(point(14, {30, 0})); }, divisionByZero, 611));
  const VswrReference capacitive = vswrReference(point(14, {30, -20}));
  const VswrReference inductive = vswrReference(point(14, {30, 20}));
  EXPECT_TRUE(testing::raises([&] { matchedImpedance(capacitive, point(0, {50, 0}), false); }, divisionByZero, 612));
  // The inductive case divides by the reference's frequency instead of the row's, so the zero has
  // to be planted in the reference.
  VswrReference atZero = inductive;
  atZero.frequency = 0;
  EXPECT_TRUE(testing::raises([&] { matchedImpedance(atZero, point(14, {50, 0}), false); }, divisionByZero, 613));
  // A short circuit across the shunt: nothing to divide by.
  EXPECT_TRUE(testing::raises([&] { matchedImpedance(capacitive, point(14, {0, -65}), false); }, divisionByZero, 614));
}

TEST(LineMatch, AgainstALineOfItsImpedance) {
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double r, x, z0;
    double reflection, vswr, returnLossDb;
  };
  const Case cases[] = {
      {"matched", 50, 0, 50, 0, 1, infinity},
      {"twice the line", 100, 0, 50, 1.0 / 3, 2, -20 * std::log10(1.0 / 3)},
      {"half the line", 25, 0, 50, 1.0 / 3, 2, -20 * std::log10(1.0 / 3)},
      {"a short circuit", 0, 0, 50, 1, infinity, 0},
      {"a pure reactance", 0, 30, 50, 1, infinity, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LineMatch m = matchAgainstLine(c.r, c.x, c.z0);
    EXPECT_NEAR(m.reflection, c.reflection, 1e-15);
    // Infinity minus infinity is NaN, so a tolerance cannot judge these cases and they are
    // compared exactly.
    if (std::isinf(c.vswr)) {
      EXPECT_EQ(m.vswr, infinity);
    } else {
      EXPECT_NEAR(m.vswr, c.vswr, 1e-14);
    }
    if (std::isinf(c.returnLossDb)) {
      EXPECT_EQ(m.returnLossDb, infinity);
    } else {
      EXPECT_NEAR(m.returnLossDb, c.returnLossDb, 1e-12);
    }
  }
  // Here r + z0 is 0, so the reflection has no denominator.
  EXPECT_TRUE(testing::raises([] { matchAgainstLine(-50, 0, 50); }, core::errc::divisionByZero, 150));
  // No NaN passed off as a VSWR: a line impedance whose square overflows fails.
  EXPECT_TRUE(testing::raises([] { matchAgainstLine(48, -0.3, 1e200); }, core::errc::overflow, 150));
  EXPECT_TRUE(testing::raises([] { matchAgainstLine(1e200, 0, 50); }, core::errc::overflow, 150));
}

TEST(Vswr, EvaluationFillsTheRowsBeforeAFailure) {
  ResultTable table;
  // Row 2 is the reference and row 3, at frequency 0, raises the error. Row 1 must already hold
  // its result by then, and row 3 keeps its initial 0.
  table.row(1) = pointWithVswr(2);
  table.row(2) = point(14, {30, -20});
  table.row(3) = point(0, {50, 0});
  EXPECT_TRUE(testing::raises([&] { evaluateVswr(table, 3, 2); }, core::errc::divisionByZero, 612));
  EXPECT_NEAR(table.row(1).vswr, 2, 1e-9);
  EXPECT_EQ(table.row(2).vswr, 1);
  EXPECT_EQ(table.row(3).vswr, 0);
}

}  // namespace
}  // namespace lobecad::engine
