#pragma once
// Fractional constants of seven or fewer significant digits were single-precision
// values; widening them keeps their exact binary value (7.3 is 7.300000190734863).

namespace lobecad::core {

constexpr double single(float value) { return static_cast<double>(value); }

}  // namespace lobecad::core
