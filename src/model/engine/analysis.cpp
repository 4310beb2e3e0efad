/*
 * Turns a geometry and a frequency into feed impedance, gain and front-to-back ratio, and those
 * into a result row. The geometry first becomes phases and an impedance matrix, which is
 * factorized and solved for the element currents that the results are computed from. The work is
 * split at the matrix and at its factor, so a caller that already holds either can enter halfway.
 */
#include "engine/analysis.h"

#include <stdexcept>

#include "engine/analysis_context.h"
#include "engine/impedance_matrix.h"
#include "engine/light_speed.h"
#include "engine/network_solution.h"
#include "engine/radiation_results.h"
#include "engine/sweep_frequencies.h"

namespace lobecad::engine {

double waveNumber(double frequencyMhz) { return emfTwoPi * frequencyMhz / emfLightSpeed; }

Analysis analyseDesign(const ElementGeometry& geometry, int elementCount, double frequencyMhz) {
  // Element 2 carries the feed, so fewer than two elements leave nothing to drive. The upper bound
  // keeps the 1-based arrays of maxElements + 1 entries from being overrun.
  if (elementCount < 2 || elementCount > maxElements) {
    throw std::out_of_range("analyseDesign: element count " + std::to_string(elementCount));
  }
  const int n = elementCount;
  const double k = waveNumber(frequencyMhz);
  const ElementPhases phases = elementPhases(geometry, n, k);

  const PositionPhases positions = positionPhases(geometry, n, k);
  ImpedanceMatrix matrix(ImpedanceMatrix::Uninitialised{});
  fillImpedanceMatrix(geometry, n, k, phases, positions, matrix);
  return solveMatrix(matrix, n, phases, positions);
}

Analysis solveMatrix(ImpedanceMatrix& matrix, int elementCount, const ElementPhases& phases,
                     const PositionPhases& positions) {
  // Source and target are the same matrix, so U replaces Z here; row 1 as the start asks for the
  // whole factorization.
  factorizeMatrix(matrix, matrix, elementCount, 1, ElementFlags{});
  return solveFactored(matrix, elementCount, phases, positions);
}

Analysis solveFactored(const ImpedanceMatrix& factor, int elementCount, const ElementPhases& phases,
                       const PositionPhases& positions) {
  const int n = elementCount;
  Analysis analysis;
  // 1 V on the driven element, none on the others.
  for (int e = 1; e <= n; ++e) {
    analysis.currentReal[e] = e == 2 ? 1 : 0;
    analysis.currentImag[e] = 0;
  }
  // The two arrays go in as voltages and come back as currents.
  solveFactorized(factor, n, analysis.currentReal, analysis.currentImag);

  const RadiationResults results = computeResults(analysis.currentReal, analysis.currentImag, n, phases, positions);
  analysis.feedResistance = results.feedResistance;
  analysis.feedReactance = results.feedReactance;
  analysis.gainDbi = results.gainDbi;
  analysis.frontToBackDb = results.frontToBackDb;
  return analysis;
}

AnalysisResult analysePoint(const ElementGeometry& geometry, int elementCount, double frequencyMhz) {
  return resultRow(analyseDesign(geometry, elementCount, frequencyMhz), frequencyMhz);
}

AnalysisResult resultRow(const Analysis& a, double frequencyMhz) {
  AnalysisResult row;
  row.frequency = frequencyAsText(frequencyMhz);
  row.feedResistance = a.feedResistance;
  row.feedReactance = a.feedReactance;
  row.impedanceText = impedanceText(a.feedResistance, a.feedReactance);
  row.forwardGainDbi = a.gainDbi;
  row.frontToBackDb = a.frontToBackDb;
  return row;
}

}  // namespace lobecad::engine
