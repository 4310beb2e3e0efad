/*
 * Checks that an AnalysisContext reused over many calls, and a sweep run on any thread choice,
 * return the same doubles as a full analyseDesign of the same geometry. Where an analysis may
 * fail, outcomeOf turns its result or its error into an Outcome and sameOutcome compares the two;
 * elsewhere sameBits compares the results directly. A context lives through a whole series of
 * changed designs and frequencies, because values it holds from an earlier call are what could
 * spoil a later one. The generators have fixed seeds, so a failing design comes back on the next
 * run with the same standard library.
 */
#include "engine/analysis_context.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "core/runtime_error.h"
#include "engine/sweep_analysis.h"
#include "engine_test_support.h"

namespace lobecad::engine {
namespace {

using testing::referenceWavelength;

// Passes when both analyses agree in every bit of every result and current.
::testing::AssertionResult sameBits(const Analysis& a, const Analysis& b, int n) {
  // Comparing bit patterns tells 0.0 from -0.0 and accepts a NaN as equal to the same NaN; ==
  // would do the opposite in both cases.
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  const auto differ = [&](const char* what, double x, double y) {
    return ::testing::AssertionFailure() << what << ": " << x << " against " << y;
  };
  if (bits(a.feedResistance) != bits(b.feedResistance)) return differ("R", a.feedResistance, b.feedResistance);
  if (bits(a.feedReactance) != bits(b.feedReactance)) return differ("X", a.feedReactance, b.feedReactance);
  if (bits(a.gainDbi) != bits(b.gainDbi)) return differ("gain", a.gainDbi, b.gainDbi);
  if (bits(a.frontToBackDb) != bits(b.frontToBackDb)) return differ("F/B", a.frontToBackDb, b.frontToBackDb);
  // Elements count from 1, so slot 0 and the slots past n are left out: they are no part of the
  // result.
  for (int e = 1; e <= n; ++e) {
    if (bits(a.currentReal[e]) != bits(b.currentReal[e]) || bits(a.currentImag[e]) != bits(b.currentImag[e])) {
      return differ("current", a.currentReal[e], b.currentReal[e]);
    }
  }
  return ::testing::AssertionSuccess();
}

// The outcome of one analysis: its results or the code and site it raised.
struct Outcome {
  // A success keeps code and site at 0, and a failure keeps the analysis as it was built, so
  // sameOutcome can compare failed, code and site without first asking which way the call went.
  bool failed = false;
  int code = 0;
  int site = 0;
  Analysis analysis;
};

// Catches only core::RuntimeError. Another exception, such as std::out_of_range for a bad element
// count, passes through and fails the test instead of counting as an outcome.
template <typename Analyse>
Outcome outcomeOf(Analyse analyse) {
  Outcome o;
  try {
    o.analysis = analyse();
  } catch (const core::RuntimeError& e) {
    o.failed = true;
    o.code = e.code();
    o.site = e.site();
  }
  return o;
}

::testing::AssertionResult sameOutcome(const Outcome& a, const Outcome& b, int n) {
  if (a.failed != b.failed || a.code != b.code || a.site != b.site) {
    return ::testing::AssertionFailure() << "raised " << a.failed << " " << a.code << " at " << a.site << " against "
                                         << b.failed << " " << b.code << " at " << b.site;
  }
  // Both sides agree on failed by now, so asking a is enough. After a failure there are no results
  // to compare.
  return a.failed ? ::testing::AssertionSuccess() : sameBits(a.analysis, b.analysis, n);
}

// Half-lengths run from 0.21 to 0.26 wavelengths and gaps from 0.05 to 0.35. Positions add up
// along the boom from element 1 at 0, so no two elements of a new design coincide. The order of
// the draws is part of the design: one more draw changes all that follow.
ElementGeometry randomYagi(std::mt19937_64& random, int n) {
  std::uniform_real_distribution<double> unit(0, 1);
  ElementGeometry g;
  double position = 0;
  for (int e = 1; e <= n; ++e) {
    g.halfLength[e] = (0.21 + 0.05 * unit(random)) * referenceWavelength;
    g.radius[e] = 0.002 + 0.02 * unit(random);
    if (e > 1) position += (0.05 + 0.3 * unit(random)) * referenceWavelength;
    g.position[e] = position;
  }
  return g;
}

// Changes one to three elements: a length, a spacing or a diameter each, and
// now and then puts an element back exactly where an earlier step had it.
void changeSome(std::mt19937_64& random, ElementGeometry& g, int n, const ElementGeometry& earlier) {
  // The element is drawn anew for each change, so two changes can fall on the same element and
  // their factors multiply.
  std::uniform_int_distribution<int> element(1, n);
  std::uniform_int_distribution<int> what(0, 3);
  std::uniform_real_distribution<double> factor(0.97, 1.03);
  const int changes = std::uniform_int_distribution<int>(1, 3)(random);
  for (int c = 0; c < changes; ++c) {
    const int e = element(random);
    switch (what(random)) {
      case 0: g.halfLength[e] *= factor(random); break;
      case 1:
        // Element 1 stays at the origin. Farther out, 3% of a position of 5 wavelengths is 0.15,
        // more than the smallest gap of 0.05, so elements can come close or even change places.
        if (e > 1) g.position[e] *= factor(random);
        break;
      case 2: g.radius[e] *= factor(random); break;
      default:
        g.halfLength[e] = earlier.halfLength[e];
        g.position[e] = earlier.position[e];
        g.radius[e] = earlier.radius[e];
    }
  }
}

TEST(AnalysisContext, RandomDesignsAndChangesMatchTheFullAnalysisBitForBit) {
  std::mt19937_64 random(20261224);
  const double frequencies[] = {13.9, 14.2, 14.35};
  // There are 40 * 25 * 3 = 3000 comparisons, and the limit at the end lets fewer than 300 of them
  // be failures.
  int failures = 0;
  for (int design = 0; design < 40; ++design) {
    const int n = std::uniform_int_distribution<int>(2, maxElements)(random);
    SCOPED_TRACE("design " + std::to_string(design) + ", " + std::to_string(n) + " elements");
    // One context serves all 25 steps and three frequencies of a design. Built inside the step
    // loop, it would start empty each time and the test would prove nothing about reuse.
    AnalysisContext context;
    ElementGeometry g = randomYagi(random, n);
    const ElementGeometry start = g;
    for (int step = 0; step < 25; ++step) {
      // The geometry stays put while the frequency goes round, so on return to a frequency the
      // context meets a design changed since its last visit there.
      for (double f : frequencies) {
        // Some random designs fail (a negative input power, say): then both fail alike.
        const Outcome full = outcomeOf([&] { return analyseDesign(g, n, f); });
        failures += full.failed;
        ASSERT_TRUE(sameOutcome(outcomeOf([&] { return context.analyse(g, n, f); }), full, n))
            << "step " << step << " at " << f;
      }
      changeSome(random, g, n, start);
    }
  }
  // Mostly designs that analyse, or the comparison shows little.
  EXPECT_LT(failures, 40 * 25 * 3 / 10);
}

TEST(AnalysisContext, ElementCountAndFrequencyChangesStartAfresh) {
  std::mt19937_64 random(7);
  const ElementGeometry g = randomYagi(random, maxElements);
  AnalysisContext context;
  // The count falls, rises again and falls to the minimum of 2, so currents and elements from a
  // larger design are there to be picked up by mistake.
  for (int n : {20, 12, 20, 2, 5}) {
    // More frequencies than the context keeps, then the first ones again.
    for (int f = 0; f < AnalysisContext::frequencyCapacity + 4; ++f) {
      const double mhz = 14 + 0.01 * f;
      ASSERT_TRUE(sameBits(context.analyse(g, n, mhz), analyseDesign(g, n, mhz), n)) << n << " at " << mhz;
    }
    // 14 is exactly the loop's first frequency, 14 + 0.01 * 0, asked for again after
    // frequencyCapacity + 3 others.
    ASSERT_TRUE(sameBits(context.analyse(g, n, 14), analyseDesign(g, n, 14), n)) << n;
  }
}

TEST(AnalysisContext, FailuresRaiseWhatTheFullAnalysisRaisesAndLeaveNothingStale) {
  struct Case {
    const char* name;
    void (*change)(ElementGeometry&);
  };
  const Case cases[] = {
      {"two elements at one place", [](ElementGeometry& g) { g.position[4] = g.position[3]; }},
      {"zero radius", [](ElementGeometry& g) { g.radius[2] = 0; }},
      {"zero length", [](ElementGeometry& g) { g.halfLength[5] = 0; }},
  };
  std::mt19937_64 random(11);
  // Six elements cover the ones the cases alter, 2 to 5. A smaller n could leave the altered
  // element out of the analysis.
  const int n = 6;
  const ElementGeometry good = randomYagi(random, n);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnalysisContext context;
    // Fills the context with a good design first, so that the failing call starts from kept values
    // and not from an empty context.
    context.analyse(good, n, testing::referenceFrequency);
    ElementGeometry bad = good;
    c.change(bad);
    const auto full = outcomeOf([&] { return analyseDesign(bad, n, testing::referenceFrequency); });
    // Without this stop a case that no longer fails would still pass, since two equal successes
    // are also the same outcome.
    ASSERT_TRUE(full.failed);
    EXPECT_TRUE(sameOutcome(outcomeOf([&] { return context.analyse(bad, n, testing::referenceFrequency); }), full, n));
    // Back to the good design, and once more to the failing one.
    EXPECT_TRUE(sameBits(context.analyse(good, n, testing::referenceFrequency),
                         analyseDesign(good, n, testing::referenceFrequency), n));
    EXPECT_TRUE(sameOutcome(outcomeOf([&] { return context.analyse(bad, n, testing::referenceFrequency); }), full, n));
  }
}

TEST(AnalyseSweep, EveryPointIsTheFullAnalysisOnEveryThreadChoice) {
  std::mt19937_64 random(3);
  for (int n : {3, 10, 20}) {
    const ElementGeometry g = randomYagi(random, n);
    std::vector<double> frequencies;
    for (int p = 0; p < 20; ++p) frequencies.push_back(13.9 + 0.03 * p);
    for (SweepThreads threads : {SweepThreads::sequential, SweepThreads::all, SweepThreads::automatic}) {
      const std::vector<SweepPoint> points = analyseSweep(g, n, frequencies, threads);
      // Must hold before the loop indexes frequencies and points together.
      ASSERT_EQ(points.size(), frequencies.size());
      for (std::size_t p = 0; p < points.size(); ++p) {
        // Points come back in the order of the request, whichever thread finishes first.
        EXPECT_EQ(points[p].frequencyMhz, frequencies[p]);
        EXPECT_FALSE(points[p].failure);
        EXPECT_TRUE(sameBits(points[p].analysis, analyseDesign(g, n, frequencies[p]), n)) << n << " point " << p;
      }
    }
  }
}

TEST(AnalyseSweep, AFailingPointKeepsItsErrorAndTheOthersTheirResults) {
  std::mt19937_64 random(5);
  const int n = 20;
  const ElementGeometry g = randomYagi(random, n);
  // At 0 MHz k is 0 and sin(k*h) with it.
  const std::vector<double> frequencies = {14.0, 0.0, 14.1};
  for (SweepThreads threads : {SweepThreads::sequential, SweepThreads::all}) {
    const std::vector<SweepPoint> points = analyseSweep(g, n, frequencies, threads);
    EXPECT_FALSE(points[0].failure);
    EXPECT_FALSE(points[2].failure);
    ASSERT_TRUE(points[1].failure);
    const auto full = outcomeOf([&] { return analyseDesign(g, n, 0.0); });
    // The return after the rethrow is never reached; it gives the lambda the Analysis type that
    // outcomeOf assigns.
    const auto swept = outcomeOf([&] {
      std::rethrow_exception(points[1].failure);
      return Analysis{};
    });
    EXPECT_TRUE(sameOutcome(swept, full, n));
    EXPECT_TRUE(sameBits(points[2].analysis, analyseDesign(g, n, 14.1), n));
  }
  // A bad element count belongs to the whole sweep, so it is thrown from the call and not stored
  // in a point.
  EXPECT_THROW(analyseSweep(g, 1, frequencies), std::out_of_range);
  EXPECT_TRUE(analyseSweep(g, n, {}).empty());
}

}  // namespace
}  // namespace lobecad::engine
