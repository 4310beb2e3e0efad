#include "engine/impedance_matrix.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/mutual_impedance.h"
#include "engine/numeric.h"
#include "engine/radiation_results.h"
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
  RadiusTerm radiusTerm;
  for (int i = 1; i <= n; ++i) {
    const Complex z = selfImpedance(geometry.halfLength[i], geometry.radius[i], k, phases[i], radiusTerm);
    const int index = rows.at(i, i);
    matrix.zReal[index] = z.re;
    matrix.zImag[index] = z.im;
  }
}

}  // namespace

namespace {

// The centre waves, cos(k*d) and sin(k*d) of each pair's gap d: equally
// spaced elements give many pairs the same gap to the last bit (all pairs
// the same number of steps apart can), and the gap of pair (1, j) is the
// position of j when element 1 stands at 0. A gap seen before takes the
// cosine and sine over: the bits the C library would give again, at no call.
// Open addressing on the argument's bits; one analysis has at most 190 gaps
// and 20 positions.
class CentreWaves {
 public:
  struct Wave {
    double cos;
    double sin;
  };

  [[gnu::always_inline]] Wave of(double kr) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(kr);
    unsigned slot = firstSlot(bits);
    // Key 0 (kr = +0) marks a free slot; +0 is then computed each time.
    while (keys_[slot] != 0) {
      if (keys_[slot] == bits) return waves_[slot];
      slot = (slot + 1) % slotCount;
    }
    const Wave w{std::cos(kr), std::sin(kr)};
    if (bits != 0 && filled_ < maxFilled) {
      keys_[slot] = bits;
      waves_[slot] = w;
      ++filled_;
    }
    return w;
  }

  void add(double kr, const PositionPhase& phase) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(kr);
    if (bits == 0 || filled_ >= maxFilled) return;
    unsigned slot = firstSlot(bits);
    while (keys_[slot] != 0) {
      if (keys_[slot] == bits) return;
      slot = (slot + 1) % slotCount;
    }
    keys_[slot] = bits;
    waves_[slot] = {phase.cosKx, phase.sinKx};
    ++filled_;
  }

 private:
  static constexpr unsigned slotCount = 512;
  static constexpr int maxFilled = slotCount / 2;

  // The high bits of a Fibonacci hash: the low bits of nearby gaps differ most.
  static unsigned firstSlot(std::uint64_t bits) { return static_cast<unsigned>((bits * 0x9E3779B97F4A7C15ULL) >> 55); }

  std::uint64_t keys_[slotCount]{};
  Wave waves_[slotCount];
  int filled_ = 0;
};

// A row's waves.
[[gnu::always_inline]] inline void rowWaves(const PairDistances& distances, double k, CentreWaves& centres,
                                            PairWaves& w) {
  tipWaves(distances, k, w);
  const CentreWaves::Wave centre = centres.of(k * distances.centre);
  w.cosKr[4] = centre.cos;
  w.sinKr[4] = centre.sin;
}

// A row's distances come first, then its waves, then its impedances. A sine
// and cosine is a library call that first reads the floating-point status,
// which waits for every operation before it: the square roots and the
// formulas' divisions run side by side in runs of their own, not one pair's
// chain at a time ahead of each call.
template <typename DistancesOf>
[[gnu::always_inline]] inline void fillMutualImpedances(const ElementGeometry& geometry, int n, double k,
                                                        const ElementPhases& phases, const PositionPhases& positions,
                                                        const PackedRows& rows, DistancesOf distancesOf,
                                                        ImpedanceMatrix& matrix) {
  CentreWaves centres;
  for (int e = 1; e <= n; ++e) centres.add(k * geometry.position[e], positions[e]);
  PairDistances distances[maxElements + 1];
  PairWaves waves[maxElements + 1];
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 1; j <= n; ++j) distances[j] = distancesOf(i, j);
    for (int j = i + 1; j <= n; ++j) rowWaves(distances[j], k, centres, waves[j]);
    const double h1 = geometry.halfLength[i];
    for (int j = i + 1; j <= n; ++j) {
      const Complex z = mutualImpedance(distances[j], waves[j], h1, phases[i], phases[j]);
      const int index = rows.at(i, j);
      matrix.zReal[index] = z.re;
      matrix.zImag[index] = z.im;
    }
  }
}

}  // namespace

// The pairs' distances are worked out as each row comes: no table for one
// frequency.
void fillImpedanceMatrix(const ElementGeometry& geometry, int elementCount, double k, const ElementPhases& phases,
                         const PositionPhases& positions, ImpedanceMatrix& matrix) {
  const PackedRows rows(elementCount);
  fillSelfImpedances(geometry, elementCount, k, phases, rows, matrix);
  fillMutualImpedances(
      geometry, elementCount, k, phases, positions, rows, [&](int i, int j) { return pairDistances(geometry, i, j); },
      matrix);
}

void fillImpedanceMatrix(const ElementGeometry& geometry, int elementCount, double k, const ElementPhases& phases,
                         ImpedanceMatrix& matrix) {
  fillImpedanceMatrix(geometry, elementCount, k, phases, positionPhases(geometry, elementCount, k), matrix);
}

void fillImpedanceMatrix(const ElementGeometry& geometry, int elementCount, double k, const ElementPhases& phases,
                         const PairTable& pairs, const PositionPhases& positions, ImpedanceMatrix& matrix) {
  const PackedRows rows(elementCount);
  fillSelfImpedances(geometry, elementCount, k, phases, rows, matrix);
  fillMutualImpedances(
      geometry, elementCount, k, phases, positions, rows, [&](int i, int j) { return pairs[rows.at(i, j)]; }, matrix);
}

}  // namespace lobecad::engine
