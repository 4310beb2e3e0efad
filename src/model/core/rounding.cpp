#include "core/rounding.h"

#include <cmath>

#include "core/runtime_error.h"

namespace lobecad::core {

// Done by hand rather than with nearbyint so that the result does not depend on
// the floating-point environment's rounding mode.
double roundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double below = std::floor(value);
  const double fraction = value - below;  // exact
  if (fraction > 0.5) return below + 1.0;
  if (fraction < 0.5) return below + 0.0;
  return std::fmod(below, 2.0) == 0.0 ? below + 0.0 : below + 1.0;
}

std::int16_t toInt16(double value, int site) {
  const double r = roundHalfEven(value);
  if (!(r >= -32768.0 && r <= 32767.0)) throw RuntimeError(errc::overflow, site);
  return static_cast<std::int16_t>(r);
}

std::int32_t toInt32(double value, int site) {
  const double r = roundHalfEven(value);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw RuntimeError(errc::overflow, site);
  return static_cast<std::int32_t>(r);
}

}  // namespace lobecad::core
