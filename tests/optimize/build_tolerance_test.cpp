/*
 * Checks how building errors spread into a design's figures. builtGeometry makes one randomly
 * altered copy of the design from a seed and a run number, analyseTolerance works out many such
 * builds on several threads and ranks the dimensions by their effect, and percentile sums up a set
 * of values. Repeatability ties them together: a build depends on its seed and run number and not
 * on the thread that makes it, which is why whole results are compared bit by bit. Elements are
 * counted from 1, the reflector first.
 */
#include "optimize/build_tolerance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "support/example_design.h"

namespace lobecad::optimize {
namespace {

TEST(Percentile, InterpolatesBetweenTheSortedValues) {
  std::vector<double> hundredAndOne;
  // Filled from 101 down to 1, so percentile has to sort the values itself.
  for (int v = 101; v >= 1; --v) hundredAndOne.push_back(v);
  struct Case {
    std::vector<double> values;
    double p;
    double expected;
  };
  // The place in the sorted values is p / 100 * (n - 1), with a straight line between neighbours.
  // For 10 and 20 at 95 it is 0.95, giving 19.5; for 1, 2, 3 at 25 it is 0.5, giving 1.5. A p
  // below 0 or above 100 gives the smallest or largest value.
  const Case cases[] = {
      {hundredAndOne, 5, 6}, {hundredAndOne, 50, 51}, {hundredAndOne, 95, 96}, {{3, 1, 2}, 0, 1}, {{3, 1, 2}, 100, 3},
      {{3, 1, 2}, 25, 1.5},  {{3, 1, 2}, 50, 2},      {{10, 20}, 95, 19.5},    {{7}, 5, 7},       {{7}, 95, 7},
      {{1, 2}, -10, 1},      {{1, 2}, 250, 2},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(percentile(c.values, c.p), c.expected) << c.p;
  // No values give NaN and not 0, which could be taken for a real figure.
  EXPECT_TRUE(std::isnan(percentile({}, 50)));
}

// Each element's half-length error of many builds: the error of the whole
// length is twice it.
std::vector<double> lengthErrors(ErrorDistribution distribution, double tolerance) {
  const testsupport::ExampleDesign d = testsupport::loadExample("5EL6M.INP");
  std::vector<double> errors;
  for (int run = 0; run < 4000; ++run) {
    // Only the length has a tolerance, and the run number alone changes from build to build. With
    // five elements this gives 20000 errors, enough for the narrow margins of the percentile
    // checks.
    const engine::ElementGeometry g = builtGeometry(d.geometry, d.count(), {tolerance, 0, 0}, distribution, 7, run);
    for (int e = 1; e <= d.count(); ++e) errors.push_back(2 * (g.halfLength[e] - d.geometry.halfLength[e]));
  }
  return errors;
}

TEST(BuiltGeometry, ErrorsFollowTheirDistribution) {
  const double t = 0.002;
  const std::vector<double> uniform = lengthErrors(ErrorDistribution::uniform, t);
  // A uniform error lies between -t and t, so its 5th percentile is -t + 0.05 * 2t = -0.9t, here
  // -1.8 mm.
  EXPECT_NEAR(percentile(uniform, 5), -0.9 * t, 0.02 * t);
  EXPECT_NEAR(percentile(uniform, 50), 0, 0.03 * t);
  EXPECT_NEAR(percentile(uniform, 95), 0.9 * t, 0.02 * t);
  EXPECT_LE(percentile(uniform, 100), t);
  EXPECT_GE(percentile(uniform, 0), -t);

  // For the normal distribution the tolerance is one standard deviation, not a limit: 5 % lie
  // below -1.645t and 84.13 % below t. The errors are cut off at four deviations, 8 mm here, and
  // the 1e-12 leaves room for rounding in the half-lengths.
  const std::vector<double> normal = lengthErrors(ErrorDistribution::normal, t);
  EXPECT_NEAR(percentile(normal, 5), -1.645 * t, 0.05 * t);
  EXPECT_NEAR(percentile(normal, 50), 0, 0.04 * t);
  EXPECT_NEAR(percentile(normal, 95), 1.645 * t, 0.05 * t);
  EXPECT_NEAR(percentile(normal, 84.13), t, 0.05 * t);
  EXPECT_LE(percentile(normal, 100), 4 * t * (1 + 1e-12));
  EXPECT_GE(percentile(normal, 0), -4 * t * (1 + 1e-12));
}

bool sameBits(const engine::ElementGeometry& a, const engine::ElementGeometry& b) {
  // Compares the whole object, with the array places beyond the design's elements. It is stricter
  // than ==, as 0 and -0 count as different.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(BuiltGeometry, EachRunHasItsOwnRepeatableStream) {
  const testsupport::ExampleDesign d = testsupport::loadExample("16EL2M.INP");
  const BuildTolerances all{0.002, 0.003, 0.0001};
  const auto built = [&](const BuildTolerances& t, std::uint64_t seed, int run) {
    return builtGeometry(d.geometry, d.count(), t, ErrorDistribution::uniform, seed, run);
  };
  EXPECT_TRUE(sameBits(built(all, 1, 17), built(all, 1, 17)));
  EXPECT_FALSE(sameBits(built(all, 1, 17), built(all, 1, 18)));
  EXPECT_FALSE(sameBits(built(all, 1, 17), built(all, 2, 17)));

  // The reflector stays the origin; a tolerance of 0 leaves its dimension as
  // designed and the others' errors as they were.
  const engine::ElementGeometry g = built(all, 1, 17);
  EXPECT_EQ(g.position[1], d.geometry.position[1]);
  // Same seed and run as g, with the spacing tolerance alone set to 0. If a zero tolerance shifted
  // the random numbers used for the other dimensions, the lengths and radii below would no longer
  // match.
  const engine::ElementGeometry noSpacing = built({0.002, 0, 0.0001}, 1, 17);
  for (int e = 1; e <= d.count(); ++e) {
    EXPECT_EQ(noSpacing.position[e], d.geometry.position[e]);
    EXPECT_EQ(noSpacing.halfLength[e], g.halfLength[e]);
    EXPECT_EQ(noSpacing.radius[e], g.radius[e]);
  }
  // The places after the last element are left as they were in the design.
  for (int e = d.count() + 1; e <= engine::maxElements; ++e) EXPECT_EQ(g.halfLength[e], d.geometry.halfLength[e]);
}

ToleranceSettings smallStudy(engine::AnalysisModel model, int threads) {
  ToleranceSettings s;
  s.frequencies = bandFrequencies(50, 51, 3);
  s.tolerances = {0.004, 0.006, 0.0005};
  s.runs = 24;
  s.seed = 5;
  s.threads = threads;
  s.model.model = model;
  return s;
}

// The sizes come first because the loops index b by a's length. The order of the runs and
// sensitivities counts too, so results stored as threads finish would not pass.
bool sameOutcome(const ToleranceOutcome& a, const ToleranceOutcome& b) {
  if (a.runs.size() != b.runs.size() || a.sensitivities.size() != b.sensitivities.size()) return false;
  for (std::size_t i = 0; i < a.runs.size(); ++i)
    if (std::memcmp(&a.runs[i], &b.runs[i], sizeof a.runs[i]) != 0) return false;
  for (std::size_t i = 0; i < a.sensitivities.size(); ++i)
    if (std::memcmp(&a.sensitivities[i], &b.sensitivities[i], sizeof a.sensitivities[i]) != 0) return false;
  return a.done == b.done;
}

TEST(AnalyseTolerance, SameSeedSameFiguresOnAnyThreads) {
  const testsupport::ExampleDesign d = testsupport::loadExample("5EL6M.INP");
  const std::atomic<bool> go{false};
  for (engine::AnalysisModel model : {engine::AnalysisModel::emf, engine::AnalysisModel::mom}) {
    const ToleranceOutcome one = analyseTolerance(d.geometry, d.count(), smallStudy(model, 1), go, nullptr);
    const ToleranceOutcome four = analyseTolerance(d.geometry, d.count(), smallStudy(model, 4), go, nullptr);
    EXPECT_EQ(one.completed, 24);
    EXPECT_FALSE(one.stopped);
    EXPECT_TRUE(sameOutcome(one, four)) << engine::modelName(model);
    // The builds do differ from each other and from the design.
    EXPECT_NE(one.runs[0].minGainDbi, one.runs[1].minGainDbi);
    EXPECT_NE(one.runs[0].maxVswr, one.design.maxVswr);
  }
}

TEST(AnalyseTolerance, SensitivitiesAreCentralDifferencesRankedByShare) {
  const testsupport::ExampleDesign d = testsupport::loadExample("5EL6M.INP");
  ToleranceSettings s = smallStudy(engine::AnalysisModel::emf, 2);
  // Only positions have a tolerance, so they alone can have a share in the spread.
  s.tolerances = {0, 0.006, 0};
  const std::atomic<bool> go{false};
  const ToleranceOutcome o = analyseTolerance(d.geometry, d.count(), s, go, nullptr);
  // Three a element but the reflector's position.
  ASSERT_EQ(o.sensitivities.size(), 3u * 5 - 1);
  double shares = 0;
  for (std::size_t k = 0; k < o.sensitivities.size(); ++k) {
    const Sensitivity& x = o.sensitivities[k];
    if (k > 0) {
      EXPECT_GE(o.sensitivities[k - 1].largestShare, x.largestShare);
    }
    // A dimension without a tolerance has no share but still gets a sensitivity, worked out with a
    // step of 1 mm because its tolerance cannot serve as one.
    if (x.dimension != BuildDimension::position) {
      EXPECT_EQ(x.largestShare, 0);
      EXPECT_EQ(x.step, 0.001);
    } else {
      shares += x.share.maxVswr;
    }
  }
  // Shares are fractions of the whole effect on a figure, so those of the positions add up to 1.
  EXPECT_NEAR(shares, 1, 1e-12);

  // The first one, worked by hand.
  const Sensitivity& top = o.sensitivities.front();
  ASSERT_EQ(top.dimension, BuildDimension::position);
  const auto figuresWith = [&](double change) {
    engine::ElementGeometry g = d.geometry;
    // Moves this one element and leaves those after it in place, as a position error does, not a
    // change of spacing.
    g.position[static_cast<std::size_t>(top.element)] += change;
    engine::ModelContext context(s.model);
    return bandFigures(context, g, d.count(), s.frequencies, s.z0);
  };
  const BandFigures up = figuresWith(0.006), down = figuresWith(-0.006);
  // The step is the tolerance, 6 mm each way, so the two results lie 0.012 m apart.
  EXPECT_NEAR(top.perMetre.minGainDbi, (up.minGainDbi - down.minGainDbi) / 0.012, 1e-9);
  EXPECT_NEAR(top.perMetre.maxVswr, (up.maxVswr - down.maxVswr) / 0.012, 1e-9);
}

TEST(AnalyseTolerance, AStopKeepsWhatWasDone) {
  const testsupport::ExampleDesign d = testsupport::loadExample("5EL6M.INP");
  const std::atomic<bool> stop{true};
  const ToleranceOutcome o =
      analyseTolerance(d.geometry, d.count(), smallStudy(engine::AnalysisModel::emf, 3), stop, nullptr);
  EXPECT_TRUE(o.stopped);
  EXPECT_EQ(o.completed, 0);
  EXPECT_TRUE(o.sensitivities.empty());
  // The runs keep their 24 places even when none was worked out, so their number does not tell how
  // many builds are finished.
  EXPECT_EQ(o.runs.size(), 24u);
}

}  // namespace
}  // namespace lobecad::optimize
