/*
 * Holds the single-frequency analysis to fixed numbers for a three-element design and to the exact
 * error code and site for each kind of bad input. analyseDesign is tested from geometry to
 * results, analysePoint as the table row built on it, and computeResults alone with made-up
 * currents, which reach failures that are hard to provoke through a geometry. The error cases
 * change one thing in a good design and pass the call to testing::raises.
 */
#include "engine/analysis.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/engine_sites.h"
#include "engine/radiation_results.h"
#include "engine_test_support.h"

namespace lobecad::engine {
namespace {

using testing::referenceDesign;
using testing::referenceFrequency;
using testing::referenceWavelength;

TEST(AnalyseDesign, ThreeElementReferenceDesign) {
  const Analysis a = analyseDesign(referenceDesign(), 3, referenceFrequency);
  EXPECT_NEAR(a.currentReal[2], 0.0248, 5e-5);
  EXPECT_NEAR(a.currentImag[2], 0.0138, 5e-5);
  EXPECT_NEAR(a.feedResistance, 30.8, 0.05);
  EXPECT_NEAR(a.feedReactance, -17.1, 0.05);
  EXPECT_NEAR(a.gainDbi, 7.79, 0.005);
  EXPECT_NEAR(a.frontToBackDb, 24.2, 0.05);

  // The literals must match to the last bit. Merely reordering a sum can break them while the
  // rounded checks above still pass.
  EXPECT_EQ(a.feedResistance, 30.765677637591342);
  EXPECT_EQ(a.feedReactance, -17.116570960149584);
  EXPECT_EQ(a.gainDbi, 7.7903716396978675);
  EXPECT_EQ(a.frontToBackDb, 24.207532950359997);
  const double currents[][2] = {{-0.00636959237972073, 0.0034571872672346962},
                                {0.02482096029965521, 0.013809210811888547},
                                {-0.0062867335759716203, -0.019503842837231979}};
  // The table counts from 0 and the elements from 1, hence e - 1.
  for (int e = 1; e <= 3; ++e) {
    EXPECT_EQ(a.currentReal[e], currents[e - 1][0]) << e;
    EXPECT_EQ(a.currentImag[e], currents[e - 1][1]) << e;
  }
}

TEST(AnalysePoint, TheRowCarriesTheFrequencyAsItsTextReadsBack) {
  // 14.05 + .05 is analysed as it is and shown as 14.1.
  const double f = 14.05 + 0.05;
  const AnalysisResult row = analysePoint(referenceDesign(), 3, f);
  const Analysis a = analyseDesign(referenceDesign(), 3, f);
  // The expected values come from f itself, not from the 14.1 shown, so rounding the frequency
  // before the analysis would be caught here.
  EXPECT_EQ(row.frequency, 14.1);
  EXPECT_EQ(row.feedResistance, a.feedResistance);
  EXPECT_EQ(row.feedReactance, a.feedReactance);
  EXPECT_EQ(row.forwardGainDbi, a.gainDbi);
  EXPECT_EQ(row.frontToBackDb, a.frontToBackDb);
  EXPECT_EQ(row.impedanceText, impedanceText(a.feedResistance, a.feedReactance));
  // The reference design's 30.7657 and -17.1166 are rounded to two decimals, and the sign of the
  // reactance stands before the j.
  EXPECT_EQ(analysePoint(referenceDesign(), 3, referenceFrequency).impedanceText, " 30.77-j17.12");
  // The row leaves analysePoint with its VSWR at 0.
  EXPECT_EQ(row.vswr, 0);
  EXPECT_TRUE(
      testing::raises([] { analysePoint(referenceDesign(), 3, 0); }, core::errc::divisionByZero, site::selfSine));
}

TEST(AnalyseDesign, TwoElementsAndTheFullTwentyGiveFiniteResults) {
  ElementGeometry g;
  for (int e = 1; e <= maxElements; ++e) {
    // Element 3 has a half-length of 0.2245 wavelengths and element 20 of 0.2075; the last one
    // stands 4.7 wavelengths from the reflector.
    g.halfLength[e] = (e == 1 ? 0.255 : e == 2 ? 0.2375 : 0.2275 - 0.001 * e) * referenceWavelength;
    g.radius[e] = 0.0127;
    g.position[e] = e == 1 ? 0 : (0.2 + 0.25 * (e - 2)) * referenceWavelength;
  }
  const Analysis pair = analyseDesign(g, 2, referenceFrequency);
  EXPECT_GT(pair.feedResistance, 0);
  EXPECT_GT(pair.frontToBackDb, 0);
  const Analysis full = analyseDesign(g, maxElements, referenceFrequency);
  // Twenty elements must beat two by more than 6 dB, a wide margin that would still expose
  // directors left out of the sum.
  EXPECT_GT(full.gainDbi, pair.gainDbi + 6);
  EXPECT_GT(full.feedResistance, 0);
}

TEST(AnalyseDesign, NumericFailuresRaiseTheirCodes) {
  using core::errc::divisionByZero;
  using core::errc::illegalFunctionCall;
  struct Case {
    const char* name;
    std::function<void(ElementGeometry&, double&)> change;
    int code, site;
  };
  // Zero half-length and zero frequency end at the same site because either makes k*h, and so its
  // sine, zero. Zero diameter and negative frequency both end at the logarithm instead, with an
  // illegal function call.
  const Case cases[] = {
      {"zero diameter", [](ElementGeometry& g, double&) { g.radius[3] = 0; }, illegalFunctionCall, site::integralsLog},
      {"zero half-length", [](ElementGeometry& g, double&) { g.halfLength[2] = 0; }, divisionByZero, site::selfSine},
      {"same position", [](ElementGeometry& g, double&) { g.position[3] = g.position[2]; }, divisionByZero,
       site::mutualCentreDistance},
      {"driven element on the reflector", [](ElementGeometry& g, double&) { g.position[2] = 0; }, divisionByZero,
       site::mutualCentreDistance},
      {"zero frequency", [](ElementGeometry&, double& f) { f = 0; }, divisionByZero, site::selfSine},
      {"negative frequency", [](ElementGeometry&, double& f) { f = -14.2; }, illegalFunctionCall, site::integralsLog},
  };
  for (const Case& c : cases) {
    // A fresh geometry and frequency for each case, as the change alters them in place.
    ElementGeometry g = referenceDesign();
    double f = referenceFrequency;
    c.change(g, f);
    EXPECT_TRUE(testing::raises([&] { analyseDesign(g, 3, f); }, c.code, c.site)) << c.name;
  }
}

TEST(ComputeResults, DegenerateCurrentsRaiseTheirCodes) {
  using core::errc::divisionByZero;
  using core::errc::illegalFunctionCall;
  // Two equal elements at the same place: fields of opposite currents cancel.
  struct Case {
    const char* name;
    double i1Real, i1Imag, i2Real, i2Imag;
    int code, site;
  };
  // Element 2 carries the feed. Equal and opposite currents, -0.02 and 0.02, cancel the field. The
  // last two rows give the feed current a zero and then a negative real part, which makes the
  // input power zero and then negative.
  const Case cases[] = {
      {"no feed current", 0.01, 0, 0, 0, divisionByZero, site::feedDivide},
      {"fields cancel", -0.02, 0, 0.02, 0, divisionByZero, site::backwardField},
      {"no input power", 0, 0, 0, 0.02, divisionByZero, site::powerReference},
      {"negative input power", 0, 0, -0.02, 0.01, illegalFunctionCall, site::gainLog},
  };
  ElementGeometry g;
  g.halfLength[1] = g.halfLength[2] = 0.25 * referenceWavelength;
  const double k = waveNumber(referenceFrequency);
  // The phases must come from the same geometry, count and k that computeResults is given below,
  // since it takes them separately.
  const ElementPhases phases = elementPhases(g, 2, k);
  for (const Case& c : cases) {
    // The braces zero every slot, so only the two elements set below carry current.
    ElementValues re{};
    ElementValues im{};
    re[1] = c.i1Real;
    im[1] = c.i1Imag;
    re[2] = c.i2Real;
    im[2] = c.i2Imag;
    EXPECT_TRUE(testing::raises([&] { computeResults(re, im, g, 2, k, phases); }, c.code, c.site)) << c.name;
  }
}

// The counts just outside 2 to maxElements raise std::out_of_range, not a RuntimeError with a code
// and site.
TEST(AnalyseDesign, RefusesElementCountsOutsideTheTable) {
  EXPECT_THROW(analyseDesign(referenceDesign(), 1, referenceFrequency), std::out_of_range);
  EXPECT_THROW(analyseDesign(referenceDesign(), maxElements + 1, referenceFrequency), std::out_of_range);
}

}  // namespace
}  // namespace lobecad::engine
