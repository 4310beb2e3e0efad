/*
 * Supplies the optimizer's menu texts and composes its title from the choices made. The caller
 * turns a menu position back into a table entry or an element number, so the order of the options
 * carries meaning.
 */
#include "studies/maximize_menus.h"

#include "core/number_text.h"

namespace lobecad::studies {

using Goal = state::OptimizerGoal;
using Dimension = state::OptimizerDimension;

// The method menu lists these in order and uses its choice minus one as the index here, so each
// text must stay with its own goal and dimension.
const std::array<MaximizeMethod, 4> maximizeMethods{{
    {"  Gain as function of element length  ", Goal::forwardGain, " Forward Gain", Dimension::length, " element"},
    {"  F/B  as function of element length  ", Goal::frontToBack, " F/B", Dimension::length, " element"},
    {"  Gain as function of element spacing ", Goal::forwardGain, " Forward Gain", Dimension::spacing, " spacing"},
    {"  F/B  as function of element spacing ", Goal::frontToBack, " F/B", Dimension::spacing, " spacing"},
}};

namespace {
std::string directorOption(int number) { return "  Director #" + core::numberToText(number) + "    "; }
}  // namespace

std::vector<std::string> elementOptions(state::OptimizerDimension dimension, int elementCount) {
  std::vector<std::string> options;
  if (dimension == Dimension::length) {
    options.push_back("  Reflector       ");
    options.push_back("  Driver          ");
    for (int k = 3; k <= elementCount; ++k) options.push_back(directorOption(k - 2));
  } else {
    // Without the reflector, option k is element k + 1: with four elements the third option,
    // director 2, is element 4.
    options.push_back("  Driver          ");
    for (int k = 2; k <= elementCount - 1; ++k) options.push_back(directorOption(k - 1));
  }
  return options;
}

std::string optimizerTitle(const std::string& elementOption, const std::string& dimensionText,
                           const std::string& goalText) {
  const auto first = elementOption.find_first_not_of(' ');
  const auto last = elementOption.find_last_not_of(' ');
  // An option of nothing but blanks gives an empty name instead of an invalid substring position.
  const std::string name = first == std::string::npos ? std::string() : elementOption.substr(first, last - first + 1);
  return "Maximizing " + name + dimensionText + " for" + goalText;
}

}  // namespace lobecad::studies
