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

// A row's waves come first and its impedances after them: the sines and
// cosines are calls, across which nothing stays in a register, and the
// formulas then overlap their divisions with no call between them. The
// pairs' distances are worked out as each row comes: no table for one
// frequency.
void fillImpedanceMatrix(const ElementGeometry& geometry, int elementCount, double k,
                         const ElementPhases& phases, ImpedanceMatrix& matrix) {
  const int n = elementCount;
  const PackedRows rows(n);
  fillSelfImpedances(geometry, n, k, phases, rows, matrix);
  PairDistances distances[maxElements + 1];
  PairWaves waves[maxElements + 1];
  for (int i = 1; i <= n; ++i) {
    const double h1 = geometry.halfLength[i];
    for (int j = i + 1; j <= n; ++j) {
      distances[j] = pairDistances(geometry, i, j);
      waves[j] = pairWaves(distances[j], k);
    }
    for (int j = i + 1; j <= n; ++j) {
      const Complex z = mutualImpedance(distances[j], waves[j], h1, phases[i], phases[j]);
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
  PairWaves waves[maxElements + 1];
  for (int i = 1; i <= n; ++i) {
    const double h1 = geometry.halfLength[i];
    for (int j = i + 1; j <= n; ++j) waves[j] = pairWaves(pairs[rows.at(i, j)], k);
    for (int j = i + 1; j <= n; ++j) {
      const int index = rows.at(i, j);
      const Complex z = mutualImpedance(pairs[index], waves[j], h1, phases[i], phases[j]);
      matrix.zReal[index] = z.re;
      matrix.zImag[index] = z.im;
    }
  }
}

}  // namespace lobecad::engine
