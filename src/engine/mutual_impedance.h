#pragma once
// Mutual impedance of two parallel elements with sinusoidal currents: the near
// field of element j integrated along element i by Simpson's rule (centre,
// half-way point, tip), referred to the element centres.
#include "engine/element_phase.h"
#include "engine/numeric.h"

namespace lobecad::engine {

// R + jX in ohms between element i (half-length h1) and element j (half-length
// h2) at a distance d along the boom (the sign of d does not matter). Only the
// pair i < j is computed: the integration runs along i, so swapping the
// elements gives a slightly different value. d = 0 or sin(k*h) = 0 raises
// error 11.
Complex mutualImpedance(double h1, double h2, double d, double k);
Complex mutualImpedance(double h1, double h2, double d, double k, const ElementPhase& phase1,
                        const ElementPhase& phase2);

// The five distances the integration needs depend on the geometry alone, so a
// sweep or a re-analysis computes them once for every frequency.
struct PairDistances {
  double nearTip = 0;         // half-way point of i to the tip of j on the same side
  double farTip = 0;          // half-way point of i to the tip of j on the other side
  double centreFromHalf = 0;  // half-way point of i to the centre of j
  double tipFromCentre = 0;   // centre of i to either tip of j
  double centre = 0;          // centre of i to the centre of j, |d|

  static constexpr int count = 5;
};

// cos(k*r) and sin(k*r) of the five distances, in the order above.
struct PairWaves {
  double cosKr[PairDistances::count]{};
  double sinKr[PairDistances::count]{};
};

PairWaves pairWaves(const PairDistances& distances, double k);

PairDistances pairDistances(double h1, double h2, double d);
Complex mutualImpedance(const PairDistances& distances, double h1, double k, const ElementPhase& phase1,
                        const ElementPhase& phase2);
Complex mutualImpedance(const PairDistances& distances, const PairWaves& waves, double h1,
                        const ElementPhase& phase1, const ElementPhase& phase2);

}  // namespace lobecad::engine
