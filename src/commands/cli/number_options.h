#pragma once
// Numbers on the command line read as the screens read a typed number, so that
// "-f 14.175" is the same double as 14.175 typed into a field; the text must be
// a number as a whole ("14.1x" is refused, not read as 14.1).
#include <CLI/CLI.hpp>
#include <string>

namespace lobecad::cli {

// A decimal number with an optional sign, point and exponent (E or D).
bool isNumberText(const std::string& text);
// Its value by the screens' rule.
double numberValue(const std::string& text);

// An option holding such a number; `set` tells whether it was given.
CLI::Option* addNumberOption(CLI::App& command, const std::string& names, double& value, const std::string& help);

// A check that such a number is above 0; refused with "<refusal>, not TEXT".
CLI::Validator aboveZero(const std::string& refusal);

}  // namespace lobecad::cli
