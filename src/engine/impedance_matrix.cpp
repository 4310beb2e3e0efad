#include "engine/impedance_matrix.h"

#include "engine/mutual_impedance.h"
#include "engine/numeric.h"
#include "engine/self_impedance.h"

namespace lobecad::engine {

PackedRows::PackedRows(int elementCount) {
  for (int i = 1; i <= elementCount; ++i) base[i] = packedIndex(i, i, elementCount) - i;
}

ElementPhases elementPhases(const ElementGeometry& geometry, int elementCount, double k) {
  ElementPhases phases{};
  for (int e = 1; e <= elementCount; ++e) phases[e] = elementPhase(geometry.halfLength[e], k);
  return phases;
}

PairDistances pairDistances(const ElementGeometry& geometry, int i, int j) {
  return pairDistances(geometry.halfLength[i], geometry.halfLength[j], geometry.position[j] - geometry.position[i]);
}

void fillPairTable(const ElementGeometry& geometry, int elementCount, PairTable& pairs) {
  const PackedRows rows(elementCount);
  for (int i = 1; i <= elementCount; ++i) {
    for (int j = i + 1; j <= elementCount; ++j) pairs[rows.at(i, j)] = pairDistances(geometry, i, j);
  }
}

void fillImpedanceMatrix(const ElementGeometry& geometry, int elementCount, double k,
                         const ElementPhases& phases, ImpedanceMatrix& matrix) {
  PairTable pairs;
  fillPairTable(geometry, elementCount, pairs);
  fillImpedanceMatrix(geometry, elementCount, k, phases, pairs, matrix);
}

void fillImpedanceMatrix(const ElementGeometry& geometry, int elementCount, double k,
                         const ElementPhases& phases, const PairTable& pairs, ImpedanceMatrix& matrix) {
  const int n = elementCount;
  const PackedRows rows(n);
  for (int i = 1; i <= n; ++i) {
    const Complex z = selfImpedance(geometry.halfLength[i], geometry.radius[i], k, phases[i]);
    const int index = rows.at(i, i);
    matrix.zReal[index] = z.re;
    matrix.zImag[index] = z.im;
  }
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      const int index = rows.at(i, j);
      const Complex z = mutualImpedance(pairs[index], geometry.halfLength[i], k, phases[i], phases[j]);
      matrix.zReal[index] = z.re;
      matrix.zImag[index] = z.im;
    }
  }
}

}  // namespace lobecad::engine
