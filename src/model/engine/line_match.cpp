/*
 * Computes the mismatch figures of a load on a line from one shared denominator, |Z + z0|², which
 * is checked before anything is divided by it.
 */
#include "engine/line_match.h"

#include <cmath>
#include <limits>

#include "core/runtime_error.h"
#include "engine/engine_sites.h"

namespace lobecad::engine {

LineMatch matchAgainstLine(double resistance, double reactance, double z0) {
  const double denominator = (resistance + z0) * (resistance + z0) + reactance * reactance;
  if (denominator == 0) throw core::RuntimeError(core::errc::divisionByZero, site::lineMatch, "load of -z0");
  // Squares past the double range leave only infinity over infinity.
  if (!std::isfinite(denominator))
    throw core::RuntimeError(core::errc::overflow, site::lineMatch, "impedances too large");
  LineMatch m;
  // (Z - z0)(Z + z0)* / |Z + z0|²
  m.reflectionReal = (resistance * resistance + reactance * reactance - z0 * z0) / denominator;
  m.reflectionImag = 2 * reactance * z0 / denominator;
  m.reflection = std::hypot(m.reflectionReal, m.reflectionImag);
  const double infinity = std::numeric_limits<double>::infinity();
  // For 100 ohms on a 50 ohm line the reflection is 7500 / 22500 = 1/3, so the VSWR is (4/3) /
  // (2/3) = 2.
  m.vswr = m.reflection < 1 ? (1 + m.reflection) / (1 - m.reflection) : infinity;
  m.returnLossDb = m.reflection == 0 ? infinity : -20 * std::log10(m.reflection);
  return m;
}

}  // namespace lobecad::engine
