#pragma once
// Feed impedance, forward gain and front-to-back ratio from the element
// currents: the broadside far fields of the elements, phased by their positions
// along the boom, summed forward and backward.
#include <array>

#include "engine/geometry.h"
#include "engine/impedance_matrix.h"
#include "engine/network_solution.h"

namespace lobecad::engine {

struct RadiationResults {
  double feedResistance = 0;
  double feedReactance = 0;
  double gainDbi = 0;
  double frontToBackDb = 0;
};

PositionPhase positionPhase(double position, double k);
PositionPhases positionPhases(const ElementGeometry& geometry, int elementCount, double k);

// A feed current of 0 or a backward field of 0 raises error 11; an input power
// that is not positive, or a forward field of 0, error 5 (logarithm).
RadiationResults computeResults(const ElementValues& currentReal, const ElementValues& currentImag,
                                const ElementGeometry& geometry, int elementCount, double k,
                                const ElementPhases& phases);
RadiationResults computeResults(const ElementValues& currentReal, const ElementValues& currentImag, int elementCount,
                                const ElementPhases& phases, const PositionPhases& positions);

}  // namespace lobecad::engine
