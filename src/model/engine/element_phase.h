#pragma once
// The sines and cosines of k*h that the self and mutual impedances and the
// element factor all need, and those of k*x that the far field needs,
// computed once per element and analysis.
#include <array>
#include <cmath>

#include "engine/geometry.h"

namespace lobecad::engine {

struct ElementPhase {
  double kh = 0;
  double sinKh = 0;
  double cosKh = 0;
  double sinHalfKh = 0;  // sin(k*h / 2)
};

inline ElementPhase elementPhase(double halfLength, double k) {
  ElementPhase p;
  p.kh = k * halfLength;
  p.sinKh = std::sin(p.kh);
  p.cosKh = std::cos(p.kh);
  p.sinHalfKh = std::sin(p.kh / 2);
  return p;
}

// cos(k*x) and sin(k*x) of each element's position, the phases of its far field.
struct PositionPhase {
  double cosKx = 0;
  double sinKx = 0;
};
using PositionPhases = std::array<PositionPhase, maxElements + 1>;

}  // namespace lobecad::engine
