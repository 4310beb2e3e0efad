#pragma once
// The optimizer's method and element menus and the title they make.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "state/program_state.h"

namespace lobecad::studies {

struct MaximizeMethod {
  const char* option;  // 38 characters
  state::OptimizerGoal goal;
  const char* goalText;
  state::OptimizerDimension dimension;
  const char* dimensionText;
};

extern const std::array<MaximizeMethod, 4> maximizeMethods;

// The options of "  Select Element  ": all elements for a length, every element
// but the reflector (the origin of all spacings) for a spacing.
std::vector<std::string> elementOptions(state::OptimizerDimension dimension, int elementCount);

// "Maximizing " + the option without its blanks + dimension text + " for" + goal
// text: "Maximizing Director # 1 element for Forward Gain".
std::string optimizerTitle(const std::string& elementOption, const std::string& dimensionText,
                           const std::string& goalText);

}  // namespace lobecad::studies
