#include "optimize/design_choice.h"

#include "core/text_number.h"

namespace lobecad::optimize {

DesignChoice chooseDesign(const engine::AntennaDesign& start, const engine::AntennaDesign& result,
                          const std::vector<Variable>& variables, double startObjective, double resultObjective) {
  DesignChoice choice;
  choice.kept = !(resultObjective > startObjective);
  choice.design = choice.kept ? start : result;
  for (const Variable& v : variables) {
    const int column = static_cast<int>(v.dimension);
    const std::string& before = start.cell(column, v.element + 1);
    const std::string& after = choice.design.cell(column, v.element + 1);
    if (core::textToNumber(before) != core::textToNumber(after)) choice.changes.push_back({v, before, after});
  }
  return choice;
}

}  // namespace lobecad::optimize
