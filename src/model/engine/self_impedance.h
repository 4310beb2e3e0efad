#pragma once
// Self-impedance of a thin centre-fed element with a sinusoidal current, referred
// to its centre: the closed form for two side-by-side elements at the distance
// of the radius.
#include "engine/element_phase.h"
#include "engine/numeric.h"

namespace lobecad::engine {

// R + jX in ohms of an element of half-length h and radius a at wave number k.
// sin(k*h) = 0 raises error 11, a zero radius error 5 (logarithm of 0).
Complex selfImpedance(double halfLength, double radius, double k);
Complex selfImpedance(double h, double a, double k, const ElementPhase& phase);

}  // namespace lobecad::engine
