#include "engine/impedance_matrix.h"

#include "engine/mutual_impedance.h"
#include "engine/numeric.h"
#include "engine/self_impedance.h"

namespace lobecad::engine {

ElementPhases elementPhases(const ElementGeometry& geometry, int elementCount, double k) {
  ElementPhases phases{};
  for (int e = 1; e <= elementCount; ++e) phases[e] = elementPhase(geometry.halfLength[e], k);
  return phases;
}

void fillPairTable(const ElementGeometry& geometry, int elementCount, PairTable& pairs) {
  const PackedRows rows(elementCount);
  for (int i = 1; i <= elementCount; ++i) {
    for (int j = i + 1; j <= elementCount; ++j) pairs[rows.at(i, j)] = pairDistances(geometry, i, j);
  }
}

namespace {

void fillSelfImpedances(const ElementGeometry& geometry, int n, double k, const ElementPhases& phases,
                        const PackedRows& rows, ImpedanceMatrix& matrix) {
  for (int i = 1; i <= n; ++i) {
    const Complex z = selfImpedance(geometry.halfLength[i], geometry.radius[i], k, phases[i]);
    const int index = rows.at(i, i);
    matrix.zReal[index] = z.re;
    matrix.zImag[index] = z.im;
  }
}

}  // namespace

// The pairs' distances are worked out as each pair comes: no table for one
// frequency.
void fillImpedanceMatrix(const ElementGeometry& geometry, int elementCount, double k,
                         const ElementPhases& phases, ImpedanceMatrix& matrix) {
  const int n = elementCount;
  const PackedRows rows(n);
  fillSelfImpedances(geometry, n, k, phases, rows, matrix);
  for (int i = 1; i <= n; ++i) {
    const double h1 = geometry.halfLength[i];
    for (int j = i + 1; j <= n; ++j) {
      const PairDistances distances = pairDistances(geometry, i, j);
      const Complex z = mutualImpedance(distances, pairWaves(distances, k), h1, phases[i], phases[j]);
      const int index = rows.at(i, j);
      matrix.zReal[index] = z.re;
      matrix.zImag[index] = z.im;
    }
  }
}

void fillImpedanceMatrix(const ElementGeometry& geometry, int elementCount, double k,
                         const ElementPhases& phases, const PairTable& pairs, ImpedanceMatrix& matrix) {
  const int n = elementCount;
  const PackedRows rows(n);
  fillSelfImpedances(geometry, n, k, phases, rows, matrix);
  for (int i = 1; i <= n; ++i) {
    const double h1 = geometry.halfLength[i];
    for (int j = i + 1; j <= n; ++j) {
      const int index = rows.at(i, j);
      const Complex z = mutualImpedance(pairs[index], pairWaves(pairs[index], k), h1, phases[i], phases[j]);
      matrix.zReal[index] = z.re;
      matrix.zImag[index] = z.im;
    }
  }
}

}  // namespace lobecad::engine
