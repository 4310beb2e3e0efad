#pragma once
// The impedance matrix of the array: complex symmetric, so only its upper
// triangle is kept, packed row by row (packedIndex) for the current N.
#include <array>

#include "engine/design.h"
#include "engine/element_phase.h"
#include "engine/mutual_impedance.h"

namespace lobecad::engine {

struct ImpedanceMatrix {
  std::array<double, packedSize + 1> zReal{};  // index 0 unused
  std::array<double, packedSize + 1> zImag{};
};

// Entry (i, j) of the packed triangle for N elements lies at base[i] + j.
struct PackedRows {
  explicit PackedRows(int elementCount);
  int at(int i, int j) const { return base[i] + j; }
  std::array<int, maxElements + 1> base{};
};

// Per element 1 to N, k*h with its sine and cosine.
using ElementPhases = std::array<ElementPhase, maxElements + 1>;

ElementPhases elementPhases(const ElementGeometry& geometry, int elementCount, double k);

// The distances of every pair i < j, at the pair's packed index; they hold for
// every frequency of one geometry.
using PairTable = std::array<PairDistances, packedSize + 1>;

PairDistances pairDistances(const ElementGeometry& geometry, int i, int j);
void fillPairTable(const ElementGeometry& geometry, int elementCount, PairTable& pairs);

// Self-impedances on the diagonal, mutual impedances (lower-numbered element
// first) above it.
void fillImpedanceMatrix(const ElementGeometry& geometry, int elementCount, double k,
                         const ElementPhases& phases, ImpedanceMatrix& matrix);
void fillImpedanceMatrix(const ElementGeometry& geometry, int elementCount, double k,
                         const ElementPhases& phases, const PairTable& pairs, ImpedanceMatrix& matrix);

}  // namespace lobecad::engine
