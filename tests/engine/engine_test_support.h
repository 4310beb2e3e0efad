#pragma once
// Shared fixtures of the engine tests: the reference 3-element design and a
// check that a call raises a given run-time error.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/runtime_error.h"
#include "engine/design.h"
#include "support/raises.h"

namespace lobecad::engine::testing {

inline constexpr double referenceFrequency = 14.2;
inline constexpr double referenceWavelength = 298.73729 / referenceFrequency;

// Half-lengths 0.2550, 0.2375, 0.2275 wavelength, radii 12.7 mm, positions 0,
// 0.2 and 0.35 wavelength.
inline ElementGeometry referenceDesign() {
  ElementGeometry g;
  const double halfLengths[] = {0.2550, 0.2375, 0.2275};
  const double positions[] = {0, 0.2, 0.35};
  for (int e = 1; e <= 3; ++e) {
    g.halfLength[e] = halfLengths[e - 1] * referenceWavelength;
    g.radius[e] = 0.0127;
    g.position[e] = positions[e - 1] * referenceWavelength;
  }
  return g;
}

using testsupport::raises;

}  // namespace lobecad::engine::testing
