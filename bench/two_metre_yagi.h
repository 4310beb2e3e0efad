#pragma once
// The method-of-moments benchmarks' antenna: a 2 m Yagi of 3 mm rods, its
// directors shortening and spaced 0.3 wavelength, for any element count.
#include "engine/geometry.h"
#include "engine/light_speed.h"

namespace lobecad::bench {

inline constexpr double twoMetreFrequency = 144.3;

inline engine::ElementGeometry twoMetreYagi(int elementCount) {
  const double wavelength = engine::lightSpeed / twoMetreFrequency;
  engine::ElementGeometry g;
  for (int e = 1; e <= elementCount; ++e) {
    g.halfLength[e] = (e == 1 ? 0.25 : e == 2 ? 0.235 : 0.222 - 0.001 * e) * wavelength;
    g.radius[e] = 0.003;
    g.position[e] = e == 1 ? 0 : (0.2 + 0.3 * (e - 2)) * wavelength;
  }
  return g;
}

}  // namespace lobecad::bench
