/*
 * Runs designs through the two analysis models, emf and mom, by each way in: a single analysis, a
 * reused ModelContext, a sweep and a far field. The emf model must repeat analyseDesign,
 * analyseSweep and FarField bit for bit. The mom model is held to itself: its pattern to its gain,
 * its context to a fresh analysis within 1e-12, its sweep points to fresh analyses in every bit.
 * Further tests cover refused options, impossible geometry and the estimates of when threads repay
 * their cost.
 */
#include "engine/analysis_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/runtime_error.h"
#include "engine/analysis_context.h"
#include "engine_test_support.h"

namespace lobecad::engine {
namespace {

using testing::referenceDesign;
using testing::referenceFrequency;
using testing::referenceWavelength;

bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Uses EXPECT throughout, so one wrong value does not hide the ones after it.
void expectSameBits(const Analysis& a, const Analysis& b, int n) {
  EXPECT_TRUE(sameBits(a.feedResistance, b.feedResistance));
  EXPECT_TRUE(sameBits(a.feedReactance, b.feedReactance));
  EXPECT_TRUE(sameBits(a.gainDbi, b.gainDbi));
  EXPECT_TRUE(sameBits(a.frontToBackDb, b.frontToBackDb));
  for (int e = 1; e <= n; ++e) {
    EXPECT_TRUE(sameBits(a.currentReal[e], b.currentReal[e])) << e;
    EXPECT_TRUE(sameBits(a.currentImag[e], b.currentImag[e])) << e;
  }
}

// The tolerance is relative for values above 1 and absolute below. With 1e-12, a resistance of 30
// may differ by 3e-11, while a current of 0.02 may differ by 1e-12, not by 2e-14. A NaN on either
// side fails, because the comparison is then false.
void expectClose(const Analysis& a, const Analysis& b, int n, double relative) {
  const auto near = [relative](double x, double y) {
    return std::fabs(x - y) <= relative * std::max(std::fabs(x), 1.0);
  };
  EXPECT_TRUE(near(a.feedResistance, b.feedResistance)) << a.feedResistance << " " << b.feedResistance;
  EXPECT_TRUE(near(a.feedReactance, b.feedReactance)) << a.feedReactance << " " << b.feedReactance;
  EXPECT_TRUE(near(a.gainDbi, b.gainDbi)) << a.gainDbi << " " << b.gainDbi;
  EXPECT_TRUE(near(a.frontToBackDb, b.frontToBackDb)) << a.frontToBackDb << " " << b.frontToBackDb;
  for (int e = 1; e <= n; ++e) {
    EXPECT_TRUE(near(a.currentReal[e], b.currentReal[e])) << e;
    EXPECT_TRUE(near(a.currentImag[e], b.currentImag[e])) << e;
  }
}

TEST(AnalysisModel, NamesReadBackInAnyLetterCase) {
  EXPECT_EQ(modelName(AnalysisModel::emf), "emf");
  EXPECT_EQ(modelName(AnalysisModel::mom), "mom");
  EXPECT_EQ(modelFromName("EMF"), AnalysisModel::emf);
  EXPECT_EQ(modelFromName("Mom"), AnalysisModel::mom);
  EXPECT_EQ(modelFromName("nec"), std::nullopt);
  EXPECT_EQ(modelFromName(""), std::nullopt);
}

TEST(AnalysisModel, TheEmfModelIsTheScreensAnalysisBitForBit) {
  const ElementGeometry g = referenceDesign();
  // The basis count of 0 goes with emf here; the odd counts further down are given to mom.
  const ModelOptions emf{AnalysisModel::emf, 0};
  expectSameBits(analyseModel(emf, g, 3, referenceFrequency), analyseDesign(g, 3, referenceFrequency), 3);
  ModelContext context(emf);
  expectSameBits(context.analyse(g, 3, 14.0), analyseDesign(g, 3, 14.0), 3);
  const std::vector<double> frequencies = {13.9, 14.2, 14.5};
  const std::vector<SweepPoint> model = analyseModelSweep(emf, g, 3, frequencies);
  const std::vector<SweepPoint> screens = analyseSweep(g, 3, frequencies);
  // Stops before the loop if the sizes differ, since the loop indexes both sweeps by the size of
  // the first.
  ASSERT_EQ(model.size(), screens.size());
  for (std::size_t i = 0; i < model.size(); ++i) expectSameBits(model[i].analysis, screens[i].analysis, 3);
  const auto field = modelFarField(emf, g, 3, referenceFrequency);
  const FarField screensField(g, 3, referenceFrequency, analyseDesign(g, 3, referenceFrequency));
  for (double angle : {0.0, 33.0, 90.0, 180.0}) {
    EXPECT_TRUE(sameBits(field->gain(PatternPlane::e, angle), screensField.gain(PatternPlane::e, angle)));
    EXPECT_TRUE(sameBits(field->gain(PatternPlane::h, angle), screensField.gain(PatternPlane::h, angle)));
  }
}

TEST(AnalysisModel, MomPatternGivesTheAnalysisGainAndFrontToBack) {
  const ElementGeometry g = referenceDesign();
  // Left at the default options, which this test takes as the mom model.
  const ModelOptions mom;
  const Analysis a = analyseModel(mom, g, 3, referenceFrequency);
  const auto field = modelFarField(mom, g, 3, referenceFrequency);
  // The pattern's decibels take the screens' logarithm constant, good to 1e-9.
  EXPECT_NEAR(field->gainDbi(PatternPlane::e, 0), a.gainDbi, 1e-6);
  // Angle 0 is the forward direction in both planes, so the e and h patterns must meet there at
  // the same gain.
  EXPECT_NEAR(field->gainDbi(PatternPlane::h, 0), a.gainDbi, 1e-6);
  // Front-to-back is the forward gain less the gain at 180 degrees, both in decibels.
  EXPECT_NEAR(field->gainDbi(PatternPlane::e, 0) - field->gainDbi(PatternPlane::e, 180), a.frontToBackDb, 1e-6);
  // Nothing along the elements; the planes are mirror images about the boom.
  EXPECT_EQ(field->gain(PatternPlane::e, 90), 0);
  EXPECT_NEAR(field->gain(PatternPlane::e, 40), field->gain(PatternPlane::e, 320),
              1e-12 * field->gain(PatternPlane::e, 40));
  // 130 and 230 degrees are the same angle either side of the boom, as 360 - 130 = 230. The
  // tolerance scales with the gain, so a weak direction is held as tightly as a strong one.
  EXPECT_NEAR(field->gain(PatternPlane::h, 130), field->gain(PatternPlane::h, 230),
              1e-12 * field->gain(PatternPlane::h, 130));
}

TEST(AnalysisModel, MomRefusesAnEvenOrOversizedBasisCount) {
  const ElementGeometry g = referenceDesign();
  // -1 is odd and still refused, so being odd is not enough: the count must also lie in range.
  for (int basis : {-1, 2, 4, maxMomBasis + 2}) {
    EXPECT_THROW(analyseModel({AnalysisModel::mom, basis}, g, 3, referenceFrequency), std::invalid_argument) << basis;
    // A context refuses bad options when it is built, before it has seen a design.
    EXPECT_THROW(ModelContext({AnalysisModel::mom, basis}), std::invalid_argument) << basis;
  }
  // The element count has its own exception type: 1 and 21 lie just outside the range and raise
  // out_of_range, not invalid_argument.
  EXPECT_THROW(analyseModel({}, g, 1, referenceFrequency), std::out_of_range);
  EXPECT_THROW(analyseModel({}, g, 21, referenceFrequency), std::out_of_range);
}

// Each case starts from a new copy of the reference design, so only one thing is wrong at a time.
// Any RuntimeError will do; its code and site are not compared.
TEST(AnalysisModel, MomRaisesRunTimeErrorsOnImpossibleGeometry) {
  ElementGeometry g = referenceDesign();
  g.position[3] = g.position[2];
  EXPECT_THROW(analyseModel({}, g, 3, referenceFrequency), core::RuntimeError);
  g = referenceDesign();
  g.radius[1] = 0;
  EXPECT_THROW(analyseModel({}, g, 3, referenceFrequency), core::RuntimeError);
  g = referenceDesign();
  g.halfLength[2] = -1;
  EXPECT_THROW(analyseModel({}, g, 3, referenceFrequency), core::RuntimeError);
}

// A 12-element design whose elements the test moves about at random.
ElementGeometry twelveElements() {
  ElementGeometry g;
  for (int e = 1; e <= 12; ++e) {
    // Elements from 3 on shorten steadily: element 3 is 0.222 - 0.003 = 0.219 wavelengths and
    // element 12 is 0.21.
    g.halfLength[e] = (e == 1 ? 0.25 : e == 2 ? 0.235 : 0.222 - 0.001 * e) * referenceWavelength;
    g.radius[e] = 0.002 * referenceWavelength;
    // Element 2 stands at 0.2 wavelengths, element 3 at 0.45 and element 12 at 2.7.
    g.position[e] = (e == 1 ? 0 : 0.2 + 0.25 * (e - 2)) * referenceWavelength;
  }
  return g;
}

TEST(ModelContext, MomEqualsAFreshAnalysisAfterRandomChanges) {
  std::mt19937 random(20261225);
  std::uniform_int_distribution<int> element(1, 12);
  std::uniform_int_distribution<int> what(0, 3);
  std::uniform_real_distribution<double> factor(0.97, 1.03);
  const double frequencies[] = {14.0, 14.2, 14.35};
  for (int basis : {1, 3, 5}) {
    const ModelOptions options{AnalysisModel::mom, basis};
    // The basis count is fixed when the context is built, so each count gets its own context, kept
    // through all 40 steps.
    ModelContext context(options);
    ElementGeometry g = twelveElements();
    for (int step = 0; step < 40; ++step) {
      // The number of changes and the frequency both follow step % 3, so each frequency comes
      // round every third step, with six draws of a change since its last visit.
      const int changes = 1 + step % 3;
      for (int c = 0; c < changes; ++c) {
        const int e = element(random);
        switch (what(random)) {
          case 0: g.halfLength[e] *= factor(random); break;
          case 1: g.radius[e] *= factor(random); break;
          case 2:
            // One shift is at most 0.01 * 0.03 = 0.0003 wavelengths. Even 79 of them on one
            // element add up to less than 0.024, far below the gaps of 0.2 and more, so elements
            // never meet and no analysis fails for that reason.
            if (e > 1) g.position[e] += 0.01 * (factor(random) - 1) * referenceWavelength;
            break;
          // About one draw in four ends here, so the context is also asked about a design that has
          // changed little or not at all.
          default: break;  // nothing changed
        }
      }
      const double f = frequencies[step % 3];
      expectClose(context.analyse(g, 12, f), analyseModel(options, g, 12, f), 12, 1e-12);
    }
    // Fewer elements, then all of them again.
    expectClose(context.analyse(g, 7, 14.2), analyseModel(options, g, 7, 14.2), 7, 1e-12);
    // Elements 8 to 12 took no part in the call before, so what the context held for them must be
    // right or be worked out again.
    expectClose(context.analyse(g, 12, 14.2), analyseModel(options, g, 12, 14.2), 12, 1e-12);
  }
}

TEST(ModelContext, MomSweepPointsAreFreshAnalyses) {
  const ElementGeometry g = twelveElements();
  const ModelOptions options;
  std::vector<double> frequencies;
  // Nine points from 13.8 to 14.6 MHz.
  for (int i = 0; i < 9; ++i) frequencies.push_back(13.8 + 0.1 * i);
  for (SweepThreads threads : {SweepThreads::sequential, SweepThreads::automatic, SweepThreads::all}) {
    const std::vector<SweepPoint> points = analyseModelSweep(options, g, 12, frequencies, threads);
    ASSERT_EQ(points.size(), frequencies.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_FALSE(points[i].failure);
      // Equal bits are asked for here, not the 1e-12 allowed to the context above, whichever way
      // the points are shared among threads.
      expectSameBits(points[i].analysis, analyseModel(options, g, 12, frequencies[i]), 12);
    }
  }
}

// Waking threads costs about as much as a dozen microseconds of one thread's
// work; starting them, as much as a few milliseconds.
TEST(AnalysisModel, MomSweepThreadsFromItsWork) {
  struct Case {
    int elements, basis, points;
    bool wakes, starts;
  };
  // The term counts below fit n(n+1)/2 element pairs, times (basis + 2) squared, times points: 3
  // elements, basis 7 and 20 points give 6 * 81 * 20 = 9,720. Waking begins to pay between 150
  // terms (2, 3, 2) and 216 (2, 1, 8), and starting between 89,100 and 126,360. The last row has
  // 210 * 81 * 2,000,000 = 34,020,000,000 terms, which would wrap in 32-bit arithmetic.
  const Case cases[] = {
      {2, 1, 1, false, false},  {20, 7, 1, false, false},      // one point: nothing to share
      {2, 1, 4, false, false},  {3, 1, 2, false, false},       // a few microseconds in all
      {2, 3, 2, false, false},  {2, 1, 8, true, false},        // 216 terms
      {2, 7, 2, true, false},   {3, 7, 20, true, false},       // 9,720 terms: 0.27 ms
      {10, 7, 20, true, false}, {12, 7, 20, true, true},       // 89,100 and 126,360 terms
      {20, 7, 20, true, true},  {20, 7, 2000000, true, true},  // beyond 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.elements) + " elements, basis " + std::to_string(c.basis) + ", " +
                 std::to_string(c.points) + " points");
    EXPECT_EQ(momSweepPaysForThreads(c.elements, c.basis, c.points), c.wakes);
    EXPECT_EQ(momSweepRepaysThreadStart(c.elements, c.basis, c.points), c.starts);
  }
}

}  // namespace
}  // namespace lobecad::engine
