#pragma once
// Self-impedance of a thin centre-fed element with a sinusoidal current, referred
// to its centre: the closed form for two side-by-side elements at the distance
// of the radius.
#include <bit>
#include <cstdint>

#include "engine/element_phase.h"
#include "engine/numeric.h"
#include "engine/sine_cosine_integrals.h"

namespace lobecad::engine {

// R + jX in ohms of an element of half-length h and radius a at wave number k.
// sin(k*h) = 0 raises error 11, a zero radius error 5 (logarithm of 0).
Complex selfImpedance(double halfLength, double radius, double k);
Complex selfImpedance(double h, double a, double k, const ElementPhase& phase);

// The integrals of the term at the element's own radius depend on the radius
// and k alone, so the elements of one diameter share them: kept by the bits of
// their argument, the value taken over is the one they would compute again.
class RadiusTerm {
 public:
  SineCosineIntegrals of(double x) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    if (!known_ || bits != bits_) {
      integrals_ = sineCosineIntegrals(x);
      bits_ = bits;
      known_ = true;
    }
    return integrals_;
  }

 private:
  std::uint64_t bits_ = 0;
  bool known_ = false;
  SineCosineIntegrals integrals_;
};

// The same, for a run of elements sharing radiusTerm.
Complex selfImpedance(double h, double a, double k, const ElementPhase& phase, RadiusTerm& radiusTerm);

}  // namespace lobecad::engine
