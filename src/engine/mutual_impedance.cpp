#include "engine/mutual_impedance.h"

#include <cmath>

#include "core/checked_math.h"
#include "engine/engine_sites.h"

namespace lobecad::engine {

using core::checkedDivide;

Complex mutualImpedance(double h1, double h2, double d, double k) {
  return mutualImpedance(h1, h2, d, k, elementPhase(h1, k), elementPhase(h2, k));
}

Complex mutualImpedance(double h1, double h2, double d, double k, const ElementPhase& phase1,
                        const ElementPhase& phase2) {
  return mutualImpedance(pairDistances(h1, h2, d), h1, k, phase1, phase2);
}

Complex mutualImpedance(const PairDistances& distances, double h1, double k, const ElementPhase& phase1,
                        const ElementPhase& phase2) {
  return mutualImpedance(distances, pairWaves(distances, k), h1, phase1, phase2);
}

namespace detail {

Complex checkedMutualFormula(const PairDistances& distances, const PairWaves& waves, double h1,
                             const ElementPhase& phase1, const ElementPhase& phase2) {
  return mutualFormula<true>(distances, waves, h1, phase1, phase2);
}

}  // namespace detail

}  // namespace lobecad::engine
