#include "studies/maximize_menus.h"

#include "core/number_text.h"

namespace lobecad::studies {

using Goal = state::OptimizerGoal;
using Dimension = state::OptimizerDimension;

const std::array<MaximizeMethod, 4> maximizeMethods{{
    {"  Gain as function of element length  ", Goal::ForwardGain, " Forward Gain", Dimension::Length, " element"},
    {"  F/B  as function of element length  ", Goal::FrontToBack, " F/B", Dimension::Length, " element"},
    {"  Gain as function of element spacing ", Goal::ForwardGain, " Forward Gain", Dimension::Spacing, " spacing"},
    {"  F/B  as function of element spacing ", Goal::FrontToBack, " F/B", Dimension::Spacing, " spacing"},
}};

namespace {
std::string directorOption(int number) { return "  Director #" + core::numberToText(number) + "    "; }
}  // namespace

std::vector<std::string> elementOptions(state::OptimizerDimension dimension, int elementCount) {
  std::vector<std::string> options;
  if (dimension == Dimension::Length) {
    options.push_back("  Reflector       ");
    options.push_back("  Driver          ");
    for (int k = 3; k <= elementCount; ++k) options.push_back(directorOption(k - 2));
  } else {
    options.push_back("  Driver          ");
    for (int k = 2; k <= elementCount - 1; ++k) options.push_back(directorOption(k - 1));
  }
  return options;
}

std::string optimizerTitle(const std::string& elementOption, const std::string& dimensionText,
                           const std::string& goalText) {
  const auto first = elementOption.find_first_not_of(' ');
  const auto last = elementOption.find_last_not_of(' ');
  const std::string name = first == std::string::npos ? std::string() : elementOption.substr(first, last - first + 1);
  return "Maximizing " + name + dimensionText + " for" + goalText;
}

}  // namespace lobecad::studies
