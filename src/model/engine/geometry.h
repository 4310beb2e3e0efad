#pragma once
// The geometry the analysis computes with: per element, in metres.
#include <array>

namespace lobecad::engine {

inline constexpr int maxElements = 20;
inline constexpr int packedSize = (maxElements + 1) * maxElements / 2;

// Indexed 1 to 20 (index 0 unused).
struct ElementGeometry {
  std::array<double, maxElements + 1> halfLength{};
  std::array<double, maxElements + 1> radius{};
  std::array<double, maxElements + 1> position{};
};

}  // namespace lobecad::engine
