/*
 * Accepts command-line text as a number only when the whole text has the form of one, then
 * converts it with the conversion shared with the screens. Options built here check the form and
 * the range first and store the value afterwards.
 */
#include "cli/number_options.h"

#include <cctype>
#include <cmath>

#include "core/text_number.h"

namespace lobecad::cli {

bool isNumberText(const std::string& text) {
  std::size_t i = 0;
  // Moves i past a run of digits and returns how many there were.
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    return i - from;
  };
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  // Digits before and after the point count together, so "5." and ".5" pass while "." and "-" do
  // not.
  if (mantissa == 0) return false;
  if (i < text.size() && std::string_view("eEdD").find(text[i]) != std::string_view::npos) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

double numberValue(const std::string& text) {
  // A leading plus is dropped before the conversion; a minus is passed on.
  return core::textToNumber(!text.empty() && text.front() == '+' ? std::string_view(text).substr(1) : text);
}

CLI::Option* addNumberOption(CLI::App& command, const std::string& names, double& value, const std::string& help) {
  // Holds a reference, so value must outlive the parse.
  auto* option = command.add_option_function<std::string>(
      names, [&value](const std::string& text) { value = numberValue(text); }, help);
  option->check(CLI::Validator(
      [](std::string& text) {
        if (!isNumberText(text)) return "\"" + text + "\" is not a number";
        // Past the double range the text reads as infinity, which no option means.
        if (!std::isfinite(numberValue(text))) return "\"" + text + "\" is too large a number";
        return std::string();
      },
      ""));
  return option;
}

CLI::Validator aboveZero(const std::string& refusal) {
  // Add this after the number check, as addNumberOption's callers do; checks run in the order
  // added, so the text is already known to be a number.
  return CLI::Validator(
      [refusal](std::string& text) { return numberValue(text) > 0 ? std::string() : refusal + ", not " + text; }, "");
}

}  // namespace lobecad::cli
