/*
 * Computes the mutual impedance of one pair through a chain of overloads, each deriving one more
 * input before calling the next: element phases, then distances, then waves. The last overload,
 * inline in the header, runs the unchecked formula and comes back to the checked one here only
 * when R or X is not finite. Both versions must therefore keep the same terms and grouping.
 */
#include "engine/mutual_impedance.h"

#include <cmath>

#include "core/checked_math.h"
#include "engine/engine_sites.h"

namespace lobecad::engine {

using core::checkedDivide;

Complex mutualImpedance(double h1, double h2, double d, double k) {
  return mutualImpedance(h1, h2, d, k, elementPhase(h1, k), elementPhase(h2, k));
}

// Nothing ties the phases to the lengths: phase1 must come from h1, phase2 from h2, both at this
// k.
Complex mutualImpedance(double h1, double h2, double d, double k, const ElementPhase& phase1,
                        const ElementPhase& phase2) {
  return mutualImpedance(pairDistances(h1, h2, d), h1, k, phase1, phase2);
}

// h1 must be the one the distances were built with, since it also scales the result.
Complex mutualImpedance(const PairDistances& distances, double h1, double k, const ElementPhase& phase1,
                        const ElementPhase& phase2) {
  return mutualImpedance(distances, pairWaves(distances, k), h1, phase1, phase2);
}

namespace detail {

// The formula with a check at every division, in the order of the terms.
Complex checkedMutualFormula(const PairDistances& distances, const PairWaves& waves, double h1,
                             const ElementPhase& phase1, const ElementPhase& phase2) {
  const double s1 = phase1.sinKh;
  const double s2 = phase2.sinKh;
  const double c2 = phase2.cosKh;
  const double r1 = distances.nearTip;
  const double r2 = distances.farTip;
  const double r0 = distances.centreFromHalf;
  const double r1c = distances.tipFromCentre;
  const double r0c = distances.centre;
  // Indices follow PairDistances::at, so r0 goes with wave 2, not wave 0.
  const double cosKr1 = waves.cosKr[0];
  const double sinKr1 = waves.sinKr[0];
  const double cosKr2 = waves.cosKr[1];
  const double sinKr2 = waves.sinKr[1];
  const double cosKr0 = waves.cosKr[2];
  const double sinKr0 = waves.sinKr[2];
  const double cosKr1c = waves.cosKr[3];
  const double sinKr1c = waves.sinKr[3];
  const double cosKr0c = waves.cosKr[4];
  const double sinKr0c = waves.sinKr[4];

  double a = checkedDivide(cosKr1, r1, site::mutualNearTip) -
             checkedDivide(cosKr0 * 2 * c2, r0, site::mutualCentreFromHalf) +
             checkedDivide(cosKr2, r2, site::mutualFarTip);
  double b =
      checkedDivide(-sinKr1, r1, site::mutualNearTip) +
      (checkedDivide(sinKr0 * 2 * c2, r0, site::mutualCentreFromHalf) - checkedDivide(sinKr2, r2, site::mutualFarTip));
  // Simpson's weight 4 for the half-way point; the centre, added below, has weight 1.
  double p = phase1.sinHalfKh * 4 * a;
  double q = phase1.sinHalfKh * 4 * b;

  // With h1 = h2 = 5 and d = 0 the earlier distances are 2.5, 7.5 and 2.5, so the zero is first
  // met here, in r0c.
  a = checkedDivide(cosKr1c * 2, r1c, site::mutualTipFromCentre) -
      checkedDivide(cosKr0c * 2 * c2, r0c, site::mutualCentreDistance);
  b = checkedDivide(sinKr1c * (-2), r1c, site::mutualTipFromCentre) +
      checkedDivide(sinKr0c * 2 * c2, r0c, site::mutualCentreDistance);
  p = s1 * a + p;
  q = s1 * b + q;

  const double sineProduct = s1 * s2;
  // R takes q and X takes p because the sum p + jq is multiplied by j: j(p + jq) = -q + jp.
  const double r = checkedDivide(-10, sineProduct, site::mutualSineProduct) * h1 * q;
  const double x = checkedDivide(10, sineProduct, site::mutualSineProduct) * h1 * p;
  return {core::checkFinite(r, site::mutualResult), core::checkFinite(x, site::mutualResult)};
}

}  // namespace detail

}  // namespace lobecad::engine
