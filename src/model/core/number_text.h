#pragma once
// The text form of a number: a blank or minus sign, then the fewest digits that
// give the value back (" 14", "-17.12", " .5", " 1D+16", " 1.1D-16").
#include <string>

namespace lobecad::core {

// Double precision: at most 16 significant digits, exponent letter D.
std::string numberToText(double value);

// Single precision: at most 7 significant digits, exponent letter E.
std::string singleToText(float value);

// The shortest decimal text that reads back as the same double in other
// programs' readers ("0.1", "-2.5", "1e+20"): for files meant for them.
std::string exactNumber(double value);

// Fixed notation with at most `decimals` decimals, rounded on the exact binary
// value, without trailing zeros or a point left bare: "0.5", "12", "-2.9412".
// For the files and tables that are read as typed ones.
std::string fixedText(double value, int decimals);

}  // namespace lobecad::core
