#pragma once
// Real to integer conversion of the old interpreter: halves go to the even
// neighbour (14.5 gives 14, 7.5 gives 8).
#include <cstdint>

namespace lobecad::core {

double roundHalfEven(double value);

// Rounded and range-checked; outside the integer type it is error 6 (overflow).
std::int16_t toInt16(double value, int site);
std::int32_t toInt32(double value, int site);

}  // namespace lobecad::core
