#include "optimize/design_variables.h"

#include <charconv>
#include <set>
#include <stdexcept>
#include <utility>

namespace lobecad::optimize {

namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool readInteger(const std::string& text, int& value) {
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Elements first to last, both included.
std::pair<int, int> elementRange(const std::string& text, int count) {
  if (text.empty()) return {1, count};
  if (text == "reflector") return {1, 1};
  if (text == "driven") return {2, 2};
  if (text == "directors") {
    if (count < 3) throw std::invalid_argument("the design has no directors");
    return {3, count};
  }
  const auto dash = text.find('-');
  int first = 0;
  int last = 0;
  const bool ok = dash == std::string::npos
                      ? readInteger(text, first) && (last = first, true)
                      : readInteger(text.substr(0, dash), first) && readInteger(text.substr(dash + 1), last);
  if (!ok) throw std::invalid_argument("\"" + text + "\" is no element, range (3-12), reflector, driven or directors");
  if (first < 1 || last > count || first > last) {
    throw std::invalid_argument("elements " + text + " are not within 1 to " + std::to_string(count));
  }
  return {first, last};
}

}  // namespace

std::vector<Variable> selectVariables(const std::string& spec, const engine::DesignTable& design,
                                      double boundFraction) {
  const int count = design.elementCount;
  // Lengths first, each from the reflector on.
  std::set<std::pair<engine::DesignColumn, int>> chosen;
  std::string rest = spec;
  for (;;) {
    const auto comma = rest.find(',');
    const std::string item = trimmed(rest.substr(0, comma));
    const auto colon = item.find(':');
    const std::string what = item.substr(0, colon);
    const std::string elements = colon == std::string::npos ? "" : item.substr(colon + 1);
    const bool lengths = what == "lengths" || what == "all";
    const bool spacings = what == "spacings" || what == "all";
    if (!lengths && !spacings) {
      throw std::invalid_argument("\"" + item + "\": say lengths, spacings or all, optionally :ELEMENTS");
    }
    const auto [first, last] = elementRange(elements, count);
    for (int e = first; e <= last; ++e) {
      if (lengths) chosen.insert({engine::DesignColumn::length, e});
      if (spacings && e > 1) chosen.insert({engine::DesignColumn::spacing, e});
    }
    if (comma == std::string::npos) break;
    rest = rest.substr(comma + 1);
  }
  if (chosen.empty()) throw std::invalid_argument("\"" + spec + "\" leaves nothing to vary");

  std::vector<Variable> variables;
  for (const auto& [column, element] : chosen) {
    Variable v;
    v.element = element;
    v.dimension = column;
    v.start = design.value(element, column);
    if (!(v.start > 0)) {
      throw std::invalid_argument(variableName(v) + " is not above 0, so it has no bounds around it");
    }
    v.lower = v.start * (1 - boundFraction);
    v.upper = v.start * (1 + boundFraction);
    variables.push_back(v);
  }
  return variables;
}

std::string variableName(const Variable& variable) {
  return std::string(variable.dimension == engine::DesignColumn::length ? "length " : "spacing ") +
         std::to_string(variable.element);
}

}  // namespace lobecad::optimize
