#pragma once
// The numeric value of a text: leading blanks skipped, then the longest leading
// part that reads as a decimal number (optional minus, digits, at most one point);
// a text without one is 0 ("12.5.3" is 12.5, "12-3" is 12, "-" is 0). A complete
// exponent after it ("D-02", "E+07") is read too, so that every text numberToText
// writes reads back as its value.
#include <string_view>

namespace lobecad::core {

double textToNumber(std::string_view text);

}  // namespace lobecad::core
