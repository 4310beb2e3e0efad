#pragma once
// The impedance matrix of the array: complex symmetric, so only its upper
// triangle is kept, packed row by row (packedIndex) for the current N.
#include <array>

#include "engine/geometry.h"
#include "engine/element_phase.h"
#include "engine/mutual_impedance.h"

namespace lobecad::engine {

struct ImpedanceMatrix {
  // Cleared, for callers that set a few entries by hand.
  ImpedanceMatrix() : zReal{}, zImag{} {}
  // Left as it is, for an analysis that writes every entry it reads before
  // reading it: clearing 3 KB would cost a tenth of a small analysis.
  struct Uninitialised {};
  explicit ImpedanceMatrix(Uninitialised) {}

  std::array<double, packedSize + 1> zReal;  // index 0 unused
  std::array<double, packedSize + 1> zImag;
};

namespace detail {
// base[i] = (i - 1) N - i (i - 1) / 2 for every N, worked out once.
struct PackedBases {
  int base[maxElements + 1][maxElements + 1]{};
  constexpr PackedBases() {
    for (int n = 1; n <= maxElements; ++n) {
      for (int i = 1; i <= n; ++i) base[n][i] = (i - 1) * n - i * (i - 1) / 2;
    }
  }
};
inline constexpr PackedBases packedBases{};
}  // namespace detail

// Entry (i, j) of the packed triangle for N elements lies at base[i] + j, the
// packedIndex of the entry.
struct PackedRows {
  explicit PackedRows(int elementCount) : base(detail::packedBases.base[elementCount]) {}
  int at(int i, int j) const { return base[i] + j; }
  const int* base;
};

// Per element 1 to N, k*h with its sine and cosine.
using ElementPhases = std::array<ElementPhase, maxElements + 1>;

ElementPhases elementPhases(const ElementGeometry& geometry, int elementCount, double k);

// The distances of every pair i < j, at the pair's packed index; they hold for
// every frequency of one geometry.
using PairTable = std::array<PairDistances, packedSize + 1>;

inline PairDistances pairDistances(const ElementGeometry& geometry, int i, int j) {
  return pairDistances(geometry.halfLength[i], geometry.halfLength[j], geometry.position[j] - geometry.position[i]);
}
void fillPairTable(const ElementGeometry& geometry, int elementCount, PairTable& pairs);

// Self-impedances on the diagonal, mutual impedances (lower-numbered element
// first) above it.
// The position phases are those of positionPhases: a pair's gap that is an
// element's position takes its wave from them.
void fillImpedanceMatrix(const ElementGeometry& geometry, int elementCount, double k, const ElementPhases& phases,
                         const PositionPhases& positions, ImpedanceMatrix& matrix);
void fillImpedanceMatrix(const ElementGeometry& geometry, int elementCount, double k, const ElementPhases& phases,
                         ImpedanceMatrix& matrix);
// The pair formulas run several pairs an instruction, at the widest vectors
// the processor has (vector_lanes.h); this is the fill at one of the widths
// machineLaneWidths gives.
void fillImpedanceMatrix(const ElementGeometry& geometry, int elementCount, double k, const ElementPhases& phases,
                         const PositionPhases& positions, int lanes, ImpedanceMatrix& matrix);
void fillImpedanceMatrix(const ElementGeometry& geometry, int elementCount, double k, const ElementPhases& phases,
                         const PairTable& pairs, const PositionPhases& positions, ImpedanceMatrix& matrix);

}  // namespace lobecad::engine
