/*
 * Checks the last step of an optimization, where chooseDesign compares the objective before and
 * after and hands back either the starting table or the result, with a list of the cells whose
 * numbers changed.
 */
#include "optimize/design_choice.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/example_design.h"

namespace lobecad::optimize {
namespace {

TEST(ChooseDesign, WritesTheResultOnlyWhenItsObjectiveIsHigher) {
  const engine::DesignTable start = testsupport::loadExample("5EL6M.INP").design;
  const std::vector<Variable> variables = selectVariables("lengths:1-2,spacings:2", start, 0.15);
  // Length 1 changed, length 2 the same number in another text, spacing 2 untouched.
  engine::DesignTable result = start;
  result.text(1, engine::DesignColumn::length) = "2.95";
  result.text(2, engine::DesignColumn::length) = start.text(2, engine::DesignColumn::length) + "0";
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double before, after;
    bool kept;
  };
  // The start is kept unless the new objective is truly higher: a tie keeps it, and so does a NaN
  // on either side. The size and sign do not matter, so -1e6 wins over -1e9.
  const Case cases[] = {
      {10, 10.001, false}, {10, 10, true}, {10, 9, true}, {nan, 10, true}, {10, nan, true}, {-1e9, -1e6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after);
    const DesignChoice choice = chooseDesign(start, result, variables, c.before, c.after);
    EXPECT_EQ(choice.kept, c.kept);
    const engine::DesignTable& expected = c.kept ? start : result;
    // Compares the texts, so a chosen result keeps the extra zero of length 2 although that cell
    // is not listed as a change.
    for (const engine::DesignColumn column : engine::designColumns)
      for (int e = 1; e <= 5; ++e) EXPECT_EQ(choice.design.text(e, column), expected.text(e, column));
    if (c.kept) {
      EXPECT_TRUE(choice.changes.empty());
    } else {
      // Length 2 differs in text only and spacing 2 not at all, which leaves one change.
      ASSERT_EQ(choice.changes.size(), 1u);
      EXPECT_EQ(variableName(choice.changes[0].variable), "length 1");
      EXPECT_EQ(choice.changes[0].before, start.text(1, engine::DesignColumn::length));
      EXPECT_EQ(choice.changes[0].after, "2.95");
    }
  }
}

}  // namespace
}  // namespace lobecad::optimize
