#pragma once
// The dimensions the optimizer may change: element lengths and spacings, as
// the element table holds them (the design's own units), each within bounds.
#include <string>
#include <vector>

#include "engine/design.h"

namespace lobecad::optimize {

struct Variable {
  int element = 0;                                                // 1 reflector, 2 driven element, 3 on directors
  engine::DesignColumn dimension = engine::DesignColumn::length;  // a length or a spacing
  double start = 0;                                               // the table's value
  double lower = 0;
  double upper = 0;
};

// Items separated by commas, each WHAT or WHAT:ELEMENTS. WHAT is "lengths",
// "spacings" or "all"; ELEMENTS is "reflector", "driven", "directors", an
// element number or a range "3-12" (1 is the reflector). The reflector's
// spacing is the origin and never varies. Bounds are the start value
// times 1 - boundFraction and 1 + boundFraction. Raises std::invalid_argument
// with a message for the user.
std::vector<Variable> selectVariables(const std::string& spec, const engine::DesignTable& design, double boundFraction);

// "length 3" or "spacing 12".
std::string variableName(const Variable& variable);

}  // namespace lobecad::optimize
