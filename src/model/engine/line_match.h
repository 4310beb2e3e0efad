#pragma once
// A feed impedance against a transmission line of a real impedance z0: the
// reflection coefficient, the VSWR and the return loss.
namespace lobecad::engine {

struct LineMatch {
  double reflectionReal = 0;  // Γ = (Z - z0) / (Z + z0)
  double reflectionImag = 0;
  double reflection = 0;    // |Γ|
  double vswr = 0;          // (1 + |Γ|) / (1 - |Γ|)
  double returnLossDb = 0;  // -20 log10 |Γ|
};

// z0 must be positive. A perfect match has a return loss of +infinity; a load
// that reflects all (|Γ| of 1 or more: no resistance, or a negative one) a VSWR
// of +infinity. Z = -z0 raises error 11; impedances whose squares overflow
// (z0 beyond about 1e154 ohms) error 6.
LineMatch matchAgainstLine(double resistance, double reactance, double z0);

}  // namespace lobecad::engine
