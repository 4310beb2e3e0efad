#include "engine/impedance_matrix.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/mutual_impedance.h"
#include "engine/numeric.h"
#include "engine/radiation_results.h"
#include "engine/self_impedance.h"
#include "engine/vector_lanes.h"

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

// A row's pairs side by side, a quantity an array indexed by j, so that the
// distances and the formula run several pairs an instruction. Each lane does
// the scalar formula's operations in their order, so its result is that
// formula's to the bit whatever the vector width. A row is taken in whole
// blocks of the kernel's vector width (the divisions and square roots of the
// lanes past the row's end cost as much as any); those lanes take element N's
// distances and phases, and their results are not kept.
constexpr int widestBlock = 8;
constexpr int rowSlots = maxElements + widestBlock;  // j to N + 7

struct RowPairs {
  double halfLength[rowSlots];
  double position[rowSlots];
  double sinKh[rowSlots];
  double cosKh[rowSlots];
  double r[PairDistances::count][rowSlots];  // in PairDistances' order
  double cosKr[PairDistances::count][rowSlots];
  double sinKr[PairDistances::count][rowSlots];
  double re[rowSlots];
  double im[rowSlots];
};

[[gnu::always_inline]] inline int rowEnd(int i, int n, int block) {
  return i + 1 + (n - i + block - 1) / block * block;
}

// As pairDistances, for the pairs (i, j) of the row.
template <int block>
[[gnu::always_inline]] inline void rowDistances(RowPairs& p, int i, int n) {
  const double h1 = p.halfLength[i];
  const double halfH1 = h1 / 2;
  const double x1 = p.position[i];
  for (int b = i + 1; b <= n; b += block) {
    for (int j = b; j < b + block; ++j) {
      const double h2 = p.halfLength[j];
      const double d = p.position[j] - x1;
      const double d2 = d * d;
      const double nearTip = h2 - halfH1;
      const double farTip = halfH1 + h2;
      p.r[0][j] = std::sqrt(nearTip * nearTip + d2);
      p.r[1][j] = std::sqrt(farTip * farTip + d2);
      p.r[2][j] = std::sqrt(halfH1 * halfH1 + d2);
      p.r[3][j] = std::sqrt(h2 * h2 + d2);
      p.r[4][j] = centreDistance(d);
    }
  }
}

[[gnu::always_inline]] inline void rowWaves(RowPairs& p, int i, int n, double k, CentreWaves& centres) {
  for (int j = i + 1; j <= n; ++j) {
    for (int d = 0; d < 4; ++d) ::sincos(k * p.r[d][j], &p.sinKr[d][j], &p.cosKr[d][j]);
    const CentreWaves::Wave centre = centres.of(k * p.r[4][j]);
    p.cosKr[4][j] = centre.cos;
    p.sinKr[4][j] = centre.sin;
  }
}

// A row's pair j, as the formula reads it.
struct RowTerms {
  const RowPairs& p;
  int j;
  double r(int d) const { return p.r[d][j]; }
  double cosKr(int d) const { return p.cosKr[d][j]; }
  double sinKr(int d) const { return p.sinKr[d][j]; }
};

// detail::fastMutualFormula, lane by lane. Returns zero when every result is
// finite (a finite value times zero is zero, anything else NaN).
template <int block>
[[gnu::always_inline]] inline double rowFormula(RowPairs& p, int i, int n, const ElementPhase& phase1) {
  const double h1 = p.halfLength[i];
  double zero = 0;
  for (int b = i + 1; b <= n; b += block) {
    double zeros[block];
    for (int l = 0; l < block; ++l) {
      const int j = b + l;
      const Complex z =
          detail::fastMutualFormula(RowTerms{p, j}, h1, phase1.sinKh, phase1.sinHalfKh, p.sinKh[j], p.cosKh[j]);
      p.re[j] = z.re;
      p.im[j] = z.im;
      zeros[l] = z.re * 0 + z.im * 0;
    }
    for (int l = 0; l < block; ++l) zero = zero + zeros[l];
  }
  return zero;
}

// The lane loops at each vector width: the compilers widen them to the
// target's vectors, and each lane stays the scalar formula, so every width
// gives the same bits.
struct RowKernels {
  int lanes;
  void (*distances)(RowPairs& p, int i, int n);
  double (*formula)(RowPairs& p, int i, int n, const ElementPhase& phase1);
};

void distancesTwo(RowPairs& p, int i, int n) { rowDistances<2>(p, i, n); }
double formulaTwo(RowPairs& p, int i, int n, const ElementPhase& phase1) { return rowFormula<2>(p, i, n, phase1); }
#if defined(__x86_64__)
[[gnu::target("avx2")]] void distancesFour(RowPairs& p, int i, int n) { rowDistances<4>(p, i, n); }
[[gnu::target("avx2")]] double formulaFour(RowPairs& p, int i, int n, const ElementPhase& phase1) {
  return rowFormula<4>(p, i, n, phase1);
}
[[gnu::target("avx512f")]] void distancesEight(RowPairs& p, int i, int n) { rowDistances<widestBlock>(p, i, n); }
[[gnu::target("avx512f")]] double formulaEight(RowPairs& p, int i, int n, const ElementPhase& phase1) {
  return rowFormula<widestBlock>(p, i, n, phase1);
}
#endif

// At `lanes` lanes, or the widest the processor has for 0.
const RowKernels& kernelsOf(int lanes) {
  static constexpr RowKernels twoLanes{2, distancesTwo, formulaTwo};
#if defined(__x86_64__)
  static constexpr RowKernels fourLanes{4, distancesFour, formulaFour};
  static constexpr RowKernels eightLanes{8, distancesEight, formulaEight};
#endif
  if (lanes == 0) lanes = widestLanes();
  requireLaneWidth(lanes, "pair kernel");
#if defined(__x86_64__)
  if (lanes == 8) return eightLanes;
  if (lanes == 4) return fourLanes;
#endif
  return twoLanes;
}

// The row's results into the matrix; where one is not finite, the checked
// formula raises the error its first failing check names, for the first such
// pair in the order of the row.
[[gnu::always_inline]] inline void storeRow(const RowPairs& p, int i, int n, bool allFinite,
                                            const ElementPhases& phases, const PackedRows& rows,
                                            ImpedanceMatrix& matrix) {
  const int base = rows.at(i, 0);
  for (int j = i + 1; j <= n; ++j) {
    double re = p.re[j];
    double im = p.im[j];
    if (!allFinite && !(std::isfinite(re) && std::isfinite(im))) {
      const PairDistances distances{p.r[0][j], p.r[1][j], p.r[2][j], p.r[3][j], p.r[4][j]};
      PairWaves waves;
      for (int d = 0; d < PairDistances::count; ++d) {
        waves.cosKr[d] = p.cosKr[d][j];
        waves.sinKr[d] = p.sinKr[d][j];
      }
      const Complex z = detail::checkedMutualFormula(distances, waves, p.halfLength[i], phases[i], phases[j]);
      re = z.re;
      im = z.im;
    }
    matrix.zReal[base + j] = re;
    matrix.zImag[base + j] = im;
  }
}

// A row's distances come first, then its waves, then its impedances. A sine
// and cosine is a library call that first reads the floating-point status,
// which waits for every operation before it: the square roots and the
// formulas' divisions run side by side in runs of their own, not one pair's
// chain at a time ahead of each call.
// Without a pair table, the distances are worked out as each row comes.
void fillMutualImpedances(const ElementGeometry& geometry, int n, double k, const ElementPhases& phases,
                          const PositionPhases& positions, const PairTable* pairs, const RowKernels& kernels,
                          ImpedanceMatrix& matrix) {
  const PackedRows rows(n);
  CentreWaves centres;
  for (int e = 1; e <= n; ++e) centres.add(k * geometry.position[e], positions[e]);
  RowPairs p;
  for (int j = 1; j < n + widestBlock; ++j) {
    const int e = j <= n ? j : n;
    p.halfLength[j] = geometry.halfLength[e];
    p.position[j] = geometry.position[e];
    p.sinKh[j] = phases[e].sinKh;
    p.cosKh[j] = phases[e].cosKh;
  }
  // Past element N the waves are zero, so the lanes there come out finite; one
  // that did not would only send its row through the check of each pair.
  for (int j = n + 1; j < n + widestBlock; ++j) {
    for (int d = 0; d < PairDistances::count; ++d) {
      p.cosKr[d][j] = 0;
      p.sinKr[d][j] = 0;
    }
  }
  for (int i = 1; i <= n; ++i) {
    if (pairs == nullptr) {
      kernels.distances(p, i, n);
    } else {
      for (int j = i + 1; j < rowEnd(i, n, kernels.lanes); ++j) {
        const PairDistances& distances = (*pairs)[rows.at(i, j <= n ? j : n)];
        for (int d = 0; d < PairDistances::count; ++d) p.r[d][j] = distances.at(d);
      }
    }
    rowWaves(p, i, n, k, centres);
    const double zero = kernels.formula(p, i, n, phases[i]);
    storeRow(p, i, n, zero == 0, phases, rows, matrix);
  }
}

}  // namespace

void fillImpedanceMatrix(const ElementGeometry& geometry, int elementCount, double k, const ElementPhases& phases,
                         const PositionPhases& positions, ImpedanceMatrix& matrix) {
  fillImpedanceMatrix(geometry, elementCount, k, phases, positions, 0, matrix);
}

void fillImpedanceMatrix(const ElementGeometry& geometry, int elementCount, double k, const ElementPhases& phases,
                         const PositionPhases& positions, int lanes, ImpedanceMatrix& matrix) {
  fillSelfImpedances(geometry, elementCount, k, phases, PackedRows(elementCount), matrix);
  fillMutualImpedances(geometry, elementCount, k, phases, positions, nullptr, kernelsOf(lanes), matrix);
}

void fillImpedanceMatrix(const ElementGeometry& geometry, int elementCount, double k, const ElementPhases& phases,
                         ImpedanceMatrix& matrix) {
  fillImpedanceMatrix(geometry, elementCount, k, phases, positionPhases(geometry, elementCount, k), matrix);
}

void fillImpedanceMatrix(const ElementGeometry& geometry, int elementCount, double k, const ElementPhases& phases,
                         const PairTable& pairs, const PositionPhases& positions, ImpedanceMatrix& matrix) {
  fillSelfImpedances(geometry, elementCount, k, phases, PackedRows(elementCount), matrix);
  fillMutualImpedances(geometry, elementCount, k, phases, positions, &pairs, kernelsOf(0), matrix);
}

}  // namespace lobecad::engine
