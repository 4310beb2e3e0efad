#pragma once
// IEEE arithmetic does not trap, so the places where the old interpreter would
// stop with a run-time error check their operands explicitly.
#include <cmath>

#include "core/runtime_error.h"

namespace lobecad::core {

inline double checkFinite(double v, int site) {
  if (!std::isfinite(v)) throw RuntimeError(errc::overflow, site);
  return v;
}

inline double checkedDivide(double numerator, double divisor, int site) {
  if (divisor == 0.0) throw RuntimeError(errc::divisionByZero, site);
  return checkFinite(numerator / divisor, site);
}

inline double checkedLog(double x, int site) {
  if (!(x > 0.0)) throw RuntimeError(errc::illegalFunctionCall, site);
  return std::log(x);
}

inline double checkedSqrt(double x, int site) {
  if (x < 0.0 || std::isnan(x)) throw RuntimeError(errc::illegalFunctionCall, site);
  return std::sqrt(x);
}

}  // namespace lobecad::core
