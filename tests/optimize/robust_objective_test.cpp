/*
 * Checks the robust figure against values worked out separately, from a bare percentile up to
 * whole optimizer runs. The middle test analyses a design and its toleranced builds one at a time,
 * takes the lowest objective and expects RobustObjective to return the same doubles on one thread
 * and on four. Where tolerances are zero a build equals the design, so the robust path must agree
 * bit for bit with the plain one.
 */
#include "optimize/robust_objective.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "optimize/design_optimizer.h"
#include "support/example_design.h"

namespace lobecad::optimize {
namespace {

// Stricter than ==, as it tells 0.0 from -0.0 and lets a NaN match only the same NaN; a difference
// in the last binary digit fails.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(RobustFigure, IsThePercentileAndTheWorstAtZero) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> objectives;
    double percent;
    double expected;
  };
  // Between sorted values the percentile is interpolated: {1, 2, 3} at 25 percent has rank 0.25 *
  // 2 = 0.5, halfway from 1 to 2, so 1.5. A single value is the result whatever the percentage.
  const Case cases[] = {
      {{3, 1, 2}, 0, 1}, {{3, 1, 2}, 50, 2}, {{3, 1, 2}, 25, 1.5}, {{-4, 7}, 0, -4}, {{5}, 5, 5},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(robustFigure(c.objectives, c.percent), c.expected) << c.percent;
  // Comparisons with NaN are false, so a plain minimum could pass over it; the figure has to turn
  // NaN although 1 and 2 are usable.
  EXPECT_TRUE(std::isnan(robustFigure({1, nan, 2}, 0)));
}

struct RobustCase {
  engine::AnalysisModel model;
  const char* example;
  std::vector<double> frequencies;
};

class RobustObjectiveTest : public ::testing::TestWithParam<RobustCase> {};

// The worst of the design and two builds, each analysed alone in a fresh
// context, is the figure; the same on four threads, and the same after the
// contexts saw another design first.
TEST_P(RobustObjectiveTest, TheWorstIsTheLowestOfTheDesignAndItsBuilds) {
  const RobustCase& c = GetParam();
  const testsupport::ExampleDesign d = testsupport::loadExample(c.example);
  const engine::ModelOptions model{c.model, 0};
  Robustness robustness;
  robustness.builds = 2;
  robustness.tolerances = {0.004, 0.005, 0.0002};
  // The same seed, 3, goes to builtGeometry below. With another one the builds made here would not
  // be those RobustObjective makes for itself.
  robustness.seed = 3;
  const Goals goals;

  std::vector<double> alone;
  double designGain = 0;
  for (int i = 0; i < 3; ++i) {
    // Index 0 is the design itself and index i is build i - 1, the order in which the objectives
    // are compared further down.
    const engine::ElementGeometry g =
        i == 0 ? d.geometry
               : builtGeometry(d.geometry, d.count(), robustness.tolerances, robustness.distribution, 3, i - 1);
    engine::ModelContext context(model);
    const BandFigures figures = bandFigures(context, g, d.count(), c.frequencies, goals.z0);
    if (i == 0) designGain = figures.minGainDbi;
    alone.push_back(objective(figures, goals));
  }
  const double worst = *std::min_element(alone.begin(), alone.end());
  EXPECT_LT(worst, alone[0]);  // the errors matter here

  // The element count stays the same, so values kept from this geometry would fit the next
  // evaluation and show only as different bits.
  engine::ElementGeometry other = d.geometry;
  other.halfLength[3] *= 1.01;
  other.position[4] *= 0.99;
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    RobustObjective robust(model, robustness, threads);
    (void)robust.evaluate(other, d.count(), c.frequencies, goals);
    const RobustFigures f = robust.evaluate(d.geometry, d.count(), c.frequencies, goals);
    // Must stop the test on failure, because the loop below indexes three entries.
    ASSERT_EQ(f.objectives.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(sameBits(f.objectives[i], alone[i])) << i;
    EXPECT_TRUE(sameBits(f.objective, worst));
    // The design member carries the figures of the unchanged geometry, even when a build decides
    // the objective.
    EXPECT_TRUE(sameBits(f.design.minGainDbi, designGain));
  }

  // No errors: every build is the design, and so is the figure.
  robustness.tolerances = {};
  RobustObjective exact(model, robustness);
  EXPECT_TRUE(sameBits(exact.evaluate(d.geometry, d.count(), c.frequencies, goals).objective, alone[0]));
}

INSTANTIATE_TEST_SUITE_P(BothModels, RobustObjectiveTest,
                         ::testing::Values(RobustCase{engine::AnalysisModel::Mom, "5EL6M.INP", {50, 50.25, 50.5}},
                                           RobustCase{engine::AnalysisModel::Emf, "3EL20M.INP", {14, 14.35}}),
                         [](const auto& info) {
                           return info.param.model == engine::AnalysisModel::Mom ? "Mom" : "Emf";
                         });

// A search judged by builds that are the design itself goes exactly as the
// plain one; with real errors its start's figure is the worst build's.
TEST(RobustSearch, RunsAsThePlainOneWithoutErrorsAndStartsFromTheWorstBuild) {
  const testsupport::ExampleDesign d = testsupport::loadExample("5EL6M.INP");
  const std::vector<Variable> variables = selectVariables("lengths", d.design, 0.1);
  Settings plain;
  plain.model = {engine::AnalysisModel::Mom, 0};
  plain.frequencies = {50, 50.5};
  plain.maxEvaluations = 150;
  Settings exact = plain;
  // Builds are asked for but the tolerances stay at their defaults, so the robust path runs on
  // copies of the design.
  exact.robustness.builds = 3;
  const std::atomic<bool> stop{false};
  const Outcome a = optimizeDesign(d.design, variables, plain, stop, nullptr);
  const Outcome b = optimizeDesign(d.design, variables, exact, stop, nullptr);
  EXPECT_EQ(a.values, b.values);
  EXPECT_TRUE(sameBits(a.objective, b.objective));

  Settings robust = plain;
  robust.robustness.builds = 4;
  robust.robustness.tolerances = {0.01, 0.01, 0};
  const Outcome r = optimizeDesign(d.design, variables, robust, stop, nullptr);
  // The design counts among the figures, so their minimum cannot lie above the plain start; being
  // strictly lower takes at least one worse build.
  EXPECT_LT(r.startObjective, a.startObjective);
  EXPECT_TRUE(sameBits(r.startFigures.minGainDbi, a.startFigures.minGainDbi));
  // The search may end where it began, but not below its start.
  EXPECT_GE(r.objective, r.startObjective);
}

}  // namespace
}  // namespace lobecad::optimize
