/*
 * Returns both integrals from one call, since either branch shares its powers of x, and above 1
 * its f and g, between them.
 */
#include "engine/sine_cosine_integrals.h"

#include <cmath>

#include "core/checked_math.h"
#include "core/single_constant.h"
#include "engine/engine_sites.h"

namespace lobecad::engine {

using core::single;

SineCosineIntegrals sineCosineIntegrals(double x) {
  const double x2 = x * x;
  const double x4 = x2 * x2;
  SineCosineIntegrals result;
  if (x >= 1) {
    double f = (single(7.24116f) * x2 + x4 + single(2.46394f)) / x;
    f = f / (single(9.068579f) * x2 + x4 + single(7.15743f));
    double g = (single(7.54748f) * x2 + x4 + single(1.56407f)) / x2;
    g = g / (single(12.72368f) * x2 + x4 + single(15.72361f));
    const double cosX = std::cos(x);
    const double sinX = std::sin(x);
    // As x grows f and g die away, so si settles at the constant and ci at 0.
    result.si = single(1.57079f) - f * cosX - g * sinX;
    result.ci = f * sinX - g * cosX;
  } else {
    const double x3 = x2 * x;
    const double x5 = x4 * x;
    const double x6 = x4 * x2;
    const double x7 = x6 * x;
    result.si = x - x3 / 18 + (x5 / 600 - x7 / 35280);
    // Only ci has the logarithm, so an x of 0 or less fails here.
    result.ci = core::checkedLog(x, site::integralsLog) - x2 / 4 + single(0.57722f) + (x4 / 96 - x6 / 4320);
  }
  return result;
}

}  // namespace lobecad::engine
