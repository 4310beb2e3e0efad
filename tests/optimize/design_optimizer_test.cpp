/*
 * Checks the search for better element lengths and spacings. selectVariables turns a short text
 * into variables with bounds, optimizeDesign varies them within the limits to raise the objective
 * over a band, and designWith and geometryWith put a list of values back into a table or a
 * geometry. Such a list is matched to the variables by place alone, so both must keep the same
 * order. A stop flag, an evaluation count and a time limit can each end the search, and the best
 * values found by then are returned.
 */
#include "optimize/design_optimizer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "core/number_text.h"
#include "core/text_number.h"
#include "formats/design_file.h"
#include "support/example_design.h"

namespace lobecad::optimize {
namespace {

std::string names(const std::vector<Variable>& variables) {
  std::string text;
  for (const Variable& v : variables) text += (text.empty() ? "" : ",") + variableName(v);
  return text;
}

TEST(SelectVariables, ChoosesByDimensionAndElements) {
  const engine::DesignTable d = testsupport::loadExample("5EL6M.INP").design;
  struct Case {
    const char* spec;
    const char* chosen;
  };
  // Spacings begin at element 2, as the reflector has none before it, and directors at element 3.
  // Parts that overlap name a variable once: driven is element 2, which 1-2 holds as well.
  const Case cases[] = {
      {"all", "length 1,length 2,length 3,length 4,length 5,spacing 2,spacing 3,spacing 4,spacing 5"},
      {"lengths", "length 1,length 2,length 3,length 4,length 5"},
      {"spacings:reflector", ""},
      {"spacings:directors", "spacing 3,spacing 4,spacing 5"},
      {"all:2", "length 2,spacing 2"},
      {"lengths:3-4, spacings:5", "length 3,length 4,spacing 5"},
      {"lengths:driven,lengths:1-2", "length 1,length 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    // An empty list here stands for a refusal: a choice that is well written but selects nothing
    // throws too.
    if (std::string(c.chosen).empty()) {
      EXPECT_THROW(selectVariables(c.spec, d, 0.15), std::invalid_argument);
    } else {
      EXPECT_EQ(names(selectVariables(c.spec, d, 0.15)), c.chosen);
    }
  }
  const std::vector<Variable> v = selectVariables("lengths:3", d, 0.15);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].start, 2.672);
  // 0.15 is a fraction of the starting value, so 2.672 may move between 2.2712 and 3.0728.
  EXPECT_DOUBLE_EQ(v[0].lower, 2.672 * 0.85);
  EXPECT_DOUBLE_EQ(v[0].upper, 2.672 * 1.15);
  // In turn: an unknown dimension, an element below 1, one beyond the five, a range running
  // backwards, a word that is no element, and a range without its end.
  for (const char* bad : {"widths", "lengths:0", "lengths:6", "lengths:4-2", "all:x", "lengths:3-"}) {
    EXPECT_THROW(selectVariables(bad, d, 0.15), std::invalid_argument) << bad;
  }
}

TEST(DesignWith, WritesTheTablesFourDecimalsThatReadBackAsShown) {
  const engine::DesignTable d = testsupport::loadExample("5EL6M.INP").design;
  const std::vector<Variable> v = selectVariables("lengths:1-3,spacings:2", d, 0.15);
  // The values follow the order of v: lengths 1 to 3, then spacing 2.
  const engine::DesignTable out = designWith(d, v, {2.94123456, 2.9, 2.60005, 1.19999999});
  EXPECT_EQ(out.text(1, engine::DesignColumn::length), "2.9412");
  EXPECT_EQ(out.text(2, engine::DesignColumn::length), "2.9");
  EXPECT_EQ(out.text(3, engine::DesignColumn::length), "2.6");  // 2.60005 is below the tie in binary
  EXPECT_EQ(out.text(2, engine::DesignColumn::spacing), "1.2");
  EXPECT_EQ(out.text(4, engine::DesignColumn::length), d.text(4, engine::DesignColumn::length));  // not a variable
  // Saved and read back through the design file, each cell is the same number.
  engine::DesignTable back;
  // The time written into the file has no bearing on the cells, so an empty one will do.
  formats::readDesignFile(formats::writeDesignFile(out, core::CalendarTime{}), back);
  for (const engine::DesignColumn column : engine::designColumns) {
    // Exact equality holds because the table keeps its rounded text; an unrounded value would lose
    // digits in the file and come back different.
    for (int e = 1; e <= 5; ++e) EXPECT_EQ(back.value(e, column), out.value(e, column));
  }
}

TEST(LimitViolation, ElementsKeepTheirOrderTheirSpacingAndTheBoom) {
  const engine::DesignTable d = testsupport::loadExample("5EL6M.INP").design;  // metres
  engine::ElementGeometry start;
  d.toGeometry(start);
  const Limits none;
  // 0 means that nothing is broken; a larger value tells by how much, in metres for this design.
  EXPECT_EQ(limitViolation(start, start, 5, d.unitSystem, none), 0);

  engine::ElementGeometry moved = start;
  // Element 3 ends up 0.1 beyond element 4, and the result has to be more than that overlap.
  moved.position[3] = start.position[4] + 0.1;  // past its neighbour
  EXPECT_GT(limitViolation(start, moved, 5, d.unitSystem, none), 0.1);
  // An overlap of 0 has to count as broken as well, or two elements could share one place.
  moved.position[3] = start.position[4];  // meeting it
  EXPECT_GT(limitViolation(start, moved, 5, d.unitSystem, none), 0);

  Limits spacing;
  spacing.minSpacing = 0.5;  // the closest pair, 2 and 3, is 0.448 apart
  // 0.5 - 0.448 = 0.052, the amount missing between elements 2 and 3.
  EXPECT_NEAR(limitViolation(start, start, 5, d.unitSystem, spacing), 0.5 - (1.644 - 1.196), 1e-12);

  Limits boom;
  boom.maxBoom = 4;
  // The boom is 4.005 long, 0.005 over the limit.
  EXPECT_NEAR(limitViolation(start, start, 5, d.unitSystem, boom), 0.005, 1e-12);
}

Settings quickSettings() {
  Settings s;
  // Three frequencies, 50, 50.25 and 50.5, keep each evaluation short.
  s.frequencies = bandFrequencies(50, 50.5, 3);
  s.limits.minSpacing = 0.05;
  s.maxEvaluations = 3000;
  return s;
}

TEST(OptimizeDesign, ImprovesTheObjectiveWithinBoundsAndLimits) {
  const engine::DesignTable d = testsupport::loadExample("5EL6M.INP").design;
  const std::vector<Variable> v = selectVariables("all", d, 0.15);
  const std::atomic<bool> stop{false};
  // Both methods have to meet the same demands from the same start.
  for (Method method : {Method::subplex, Method::bobyqa}) {
    Settings s = quickSettings();
    s.method = method;
    const Outcome o = optimizeDesign(d, v, s, stop, nullptr);
    EXPECT_GT(o.objective, o.startObjective + 0.1);
    EXPECT_GT(o.figures.minGainDbi, o.startFigures.minGainDbi);
    EXPECT_LE(o.evaluations, s.maxEvaluations);
    ASSERT_EQ(o.values.size(), v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      // A rounding of the final values must not carry them past a bound, so no margin is allowed
      // here.
      EXPECT_GE(o.values[i], v[i].lower);
      EXPECT_LE(o.values[i], v[i].upper);
    }
    engine::ElementGeometry start;
    d.toGeometry(start);
    const engine::ElementGeometry best = geometryWith(d, start, v, o.values);
    EXPECT_EQ(limitViolation(start, best, 5, d.unitSystem, s.limits), 0);
    // The figures reported are those of the values reported.
    engine::ModelContext context(s.model);
    // Worked out again with a new context and compared exactly. Figures from a neighbouring trial,
    // or from values not yet rounded, would show up here.
    const BandFigures again = bandFigures(context, best, 5, s.frequencies, s.goals.z0);
    EXPECT_EQ(again.minGainDbi, o.figures.minGainDbi);
    EXPECT_EQ(objective(again, s.goals), o.objective);
  }
}

TEST(OptimizeDesign, GlobalRunsOnThreadsRepeatWithTheirSeed) {
  const engine::DesignTable d = testsupport::loadExample("3EL20M.INP").design;
  const std::vector<Variable> v = selectVariables("all", d, 0.15);
  const std::atomic<bool> stop{false};
  Settings s;
  s.frequencies = bandFrequencies(14, 14.35, 3);
  s.global = true;
  s.starts = 8;
  s.threads = 4;
  s.seed = 42;
  // The budget covers the whole search, not one start: 3200 evaluations for 8 starts.
  s.maxEvaluations = 8 * 400;
  const Outcome first = optimizeDesign(d, v, s, stop, nullptr);
  const Outcome second = optimizeDesign(d, v, s, stop, nullptr);
  // Exact equality on four threads means that the choice of the best start cannot depend on which
  // thread finishes first.
  EXPECT_EQ(first.values, second.values);
  EXPECT_EQ(first.objective, second.objective);
  // The design itself is the least that may be returned, so a search without success gives an
  // equal objective, not a lower one.
  EXPECT_GE(first.objective, first.startObjective);
  EXPECT_LE(first.evaluations, s.maxEvaluations);
}

TEST(OptimizeDesign, AStopKeepsTheBestSoFarAndSaysWhy) {
  const engine::DesignTable d = testsupport::loadExample("5EL6M.INP").design;
  const std::vector<Variable> v = selectVariables("all", d, 0.15);
  // Set before the search begins, so the starting values are the best so far and come back
  // unchanged.
  const std::atomic<bool> stop{true};
  const Outcome o = optimizeDesign(d, v, quickSettings(), stop, nullptr);
  EXPECT_EQ(o.reason, StopReason::interrupted);
  EXPECT_EQ(o.objective, o.startObjective);
  for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(o.values[i], v[i].start);

  Settings timed = quickSettings();
  // 0 switches the evaluation limit off, leaving the time as the limit to be reached; 100 starts
  // give more work than 0.05 s can hold.
  timed.maxEvaluations = 0;
  timed.maxSeconds = 0.05;
  timed.global = true;
  timed.starts = 100;
  timed.threads = 2;
  const std::atomic<bool> go{false};
  const Outcome t = optimizeDesign(d, v, timed, go, nullptr);
  EXPECT_EQ(t.reason, StopReason::timeLimit);
  // Far above the 0.05 s asked for, to allow for evaluations under way and a busy machine.
  EXPECT_LT(t.seconds, 2);

  Limits tight;
  // The starting design already breaks this limit, its closest pair being 0.448 apart, and that is
  // refused at once instead of searched from.
  tight.minSpacing = 1;  // wider than the design's own spacings
  Settings broken = quickSettings();
  broken.limits = tight;
  EXPECT_THROW(optimizeDesign(d, v, broken, go, nullptr), std::invalid_argument);
}

TEST(BandFrequencies, EdgesIncludedAndOnePointTheCentre) {
  // Five points leave four gaps, (146 - 144) / 4 = 0.5.
  EXPECT_EQ(bandFrequencies(144, 146, 5), (std::vector<double>{144, 144.5, 145, 145.5, 146}));
  // One point has no gap to divide by and needs a rule of its own: the centre, 145.
  EXPECT_EQ(bandFrequencies(144, 146, 1), (std::vector<double>{145}));
  EXPECT_EQ(bandFrequencies(14, 14.35, 2), (std::vector<double>{14, 14.35}));
}

}  // namespace
}  // namespace lobecad::optimize
