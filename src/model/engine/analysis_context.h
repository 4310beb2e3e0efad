#pragma once
// Re-analysis that keeps, per frequency, the impedance matrix of the last
// design it saw, its factorization, and the distances of every pair, and
// recomputes only the rows and columns of the elements whose length, spacing
// or diameter changed (U from the first changed row on). Every
// result is bit for bit the one analyseDesign gives: each entry it keeps is
// the value analyseDesign would compute again from the same inputs.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/analysis.h"
#include "engine/impedance_matrix.h"
#include "engine/network_solution.h"
#include "engine/radiation_results.h"

namespace lobecad::engine {

// The second half of every analysis: 1 V on the driven element, the currents
// from Z (destroyed, it becomes U), then feed impedance, gain and F/B.
Analysis solveMatrix(ImpedanceMatrix& matrix, int elementCount, const ElementPhases& phases,
                     const PositionPhases& positions);
// The same from U.
Analysis solveFactored(const ImpedanceMatrix& factor, int elementCount, const ElementPhases& phases,
                       const PositionPhases& positions);

// Not shared between threads: each thread keeps its own.
class AnalysisContext {
 public:
  // As analyseDesign, raising the same errors at the same sites.
  Analysis analyse(const ElementGeometry& geometry, int elementCount, double frequencyMhz);

  // Frequencies kept at once; the one used longest ago gives way.
  static constexpr int frequencyCapacity = 32;

 private:
  struct FrequencySlot {
    std::uint64_t frequencyBits = 0;
    std::uint64_t lastUse = 0;
    bool valid = false;
    double k = 0;
    ElementGeometry computedFor;  // the geometry the entries below describe
    ElementPhases phases{};
    PositionPhases positions{};
    // Per pair at its packed index: the distances its waves were computed for.
    PairTable waveDistances{};
    std::array<PairWaves, packedSize + 1> waves{};
    ImpedanceMatrix matrix;  // Z itself, never factorized
    ImpedanceMatrix factor;  // U of the last Z that factorized
    bool factorValid = false;
  };

  FrequencySlot& slotFor(double frequencyMhz);
  void updatePairs(const ElementGeometry& geometry);

  int elementCount_ = 0;
  bool pairsValid_ = false;
  ElementGeometry pairsFor_;
  PairTable pairs_{};
  std::vector<FrequencySlot> slots_;
  std::uint64_t useCount_ = 0;
};

}  // namespace lobecad::engine
