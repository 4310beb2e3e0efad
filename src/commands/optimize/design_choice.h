#pragma once
// Which design an optimization writes: the result only when the model finds it
// better than the start, and what it changed. A search that found nothing
// better gives back the start unchanged, never a design no better than it.
#include <string>
#include <vector>

#include "engine/design.h"
#include "optimize/design_variables.h"

namespace lobecad::optimize {

struct DimensionChange {
  Variable variable;
  std::string before;  // the cell's text
  std::string after;
};

struct DesignChoice {
  engine::DesignTable design;            // the one to write
  bool kept = false;                     // the start, since the result is no better
  std::vector<DimensionChange> changes;  // in the order of the variables
};

// The result when its objective is above the start's (higher is better); the
// start otherwise, a NaN on either side included. A change is a variable
// whose cell reads back to another number.
DesignChoice chooseDesign(const engine::DesignTable& start, const engine::DesignTable& result,
                          const std::vector<Variable>& variables, double startObjective, double resultObjective);

}  // namespace lobecad::optimize
