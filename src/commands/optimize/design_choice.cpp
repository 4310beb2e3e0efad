/*
 * Picks the start or the optimized table by their objectives, then lists the variables whose cells
 * differ between the start and the pick.
 */
#include "optimize/design_choice.h"

#include "core/text_number.h"

namespace lobecad::optimize {

DesignChoice chooseDesign(const engine::DesignTable& start, const engine::DesignTable& result,
                          const std::vector<Variable>& variables, double startObjective, double resultObjective) {
  DesignChoice choice;
  // Comparisons with NaN are false, so the negation keeps the start where a plain <= would not.
  choice.kept = !(resultObjective > startObjective);
  choice.design = choice.kept ? start : result;
  for (const Variable& v : variables) {
    const std::string& before = start.text(v.element, v.dimension);
    const std::string& after = choice.design.text(v.element, v.dimension);
    if (core::textToNumber(before) != core::textToNumber(after)) choice.changes.push_back({v, before, after});
  }
  return choice;
}

}  // namespace lobecad::optimize
