/*
 * Analyses a design again by recomputing only the matrix entries that its changes touch. analyse
 * first brings the pair distances up to date, which the frequencies share, then finds the slot of
 * the frequency and compares the geometry with the one that slot was computed for. Changed phases,
 * self-impedances and pair entries are refilled, the factorization is redone from the first
 * changed row, and the currents are solved from it. A slot's validity flags are dropped before the
 * work they cover and set after it, so a failure part-way is not mistaken for a usable result.
 */
#include "engine/analysis_context.h"

#include <bit>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/mutual_impedance.h"
#include "engine/network_solution.h"
#include "engine/self_impedance.h"

namespace lobecad::engine {

namespace {

// Bit comparison: -0 and 0 or two NaNs are not taken for each other.
bool same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

struct Changes {
  std::array<bool, maxElements + 1> length{};    // half-length
  std::array<bool, maxElements + 1> self{};      // half-length or radius
  std::array<bool, maxElements + 1> position{};  // position
  std::array<bool, maxElements + 1> pair{};      // half-length or position
};

Changes changesBetween(const ElementGeometry& before, const ElementGeometry& after, int n, bool beforeValid) {
  Changes c;
  for (int e = 1; e <= n; ++e) {
    c.length[e] = !beforeValid || !same(before.halfLength[e], after.halfLength[e]);
    c.position[e] = !beforeValid || !same(before.position[e], after.position[e]);
    // The radius enters the self-impedance but no pair entry: a new radius for element 3 alone
    // recomputes Z(3,3) and leaves its pairs.
    c.self[e] = c.length[e] || !same(before.radius[e], after.radius[e]);
    c.pair[e] = c.length[e] || c.position[e];
  }
  return c;
}

// Entries past n keep their old values; they are not compared later, since another element count
// marks everything invalid.
void copyElements(const ElementGeometry& from, ElementGeometry& to, int n) {
  for (int e = 1; e <= n; ++e) {
    to.halfLength[e] = from.halfLength[e];
    to.radius[e] = from.radius[e];
    to.position[e] = from.position[e];
  }
}

// A length change moves two or three of a pair's five distances; the waves of
// the others stay as they were.
void updateWaves(const PairDistances& now, double k, PairDistances& before, PairWaves& waves, bool all) {
  const double nowValues[PairDistances::count] = {now.nearTip, now.farTip, now.centreFromHalf, now.tipFromCentre,
                                                  now.centre};
  // Both lists must name the distances in the same order, because d also picks the entry in the
  // waves.
  double* beforeValues[PairDistances::count] = {&before.nearTip, &before.farTip, &before.centreFromHalf,
                                                &before.tipFromCentre, &before.centre};
  for (int d = 0; d < PairDistances::count; ++d) {
    if (!all && same(nowValues[d], *beforeValues[d])) continue;
    const double kr = k * nowValues[d];
    waves.cosKr[d] = std::cos(kr);
    waves.sinKr[d] = std::sin(kr);
    *beforeValues[d] = nowValues[d];
  }
}

}  // namespace

AnalysisContext::FrequencySlot& AnalysisContext::slotFor(double frequencyMhz) {
  const auto bits = std::bit_cast<std::uint64_t>(frequencyMhz);
  ++useCount_;
  FrequencySlot* oldest = nullptr;
  for (FrequencySlot& slot : slots_) {
    if (slot.frequencyBits == bits) {
      slot.lastUse = useCount_;
      return slot;
    }
    if (!oldest || slot.lastUse < oldest->lastUse) oldest = &slot;
  }
  if (static_cast<int>(slots_.size()) < frequencyCapacity) {
    slots_.emplace_back();
    // Adding a slot can move the others in memory, so the pointer is taken afterwards, and a
    // reference from an earlier call must not be used after this one.
    oldest = &slots_.back();
  }
  // NOLINTNEXTLINE(clang-analyzer-core.NullDereference): set above, frequencyCapacity is at least 1
  oldest->frequencyBits = bits;
  oldest->lastUse = useCount_;
  // factorValid can stay as it is: an invalid slot counts every element as changed, which brings
  // the factorization back to row 1.
  oldest->valid = false;
  oldest->k = waveNumber(frequencyMhz);
  return *oldest;
}

void AnalysisContext::updatePairs(const ElementGeometry& geometry) {
  const int n = elementCount_;
  const Changes changed = changesBetween(pairsFor_, geometry, n, pairsValid_);
  const PackedRows rows(n);
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      if (changed.pair[i] || changed.pair[j]) pairs_[rows.at(i, j)] = pairDistances(geometry, i, j);
    }
  }
  copyElements(geometry, pairsFor_, n);
  pairsValid_ = true;
}

Analysis AnalysisContext::analyse(const ElementGeometry& geometry, int elementCount, double frequencyMhz) {
  if (elementCount < 2 || elementCount > maxElements) {
    throw std::out_of_range("AnalysisContext: element count " + std::to_string(elementCount));
  }
  if (elementCount != elementCount_) {
    // The packing follows N: nothing kept for another count fits.
    elementCount_ = elementCount;
    pairsValid_ = false;
    for (FrequencySlot& slot : slots_) slot.valid = false;
  }
  const int n = elementCount_;
  updatePairs(geometry);

  FrequencySlot& slot = slotFor(frequencyMhz);
  // Each slot compares with its own geometry, because the design may have changed several times
  // since this frequency was last analysed.
  const Changes changed = changesBetween(slot.computedFor, geometry, n, slot.valid);
  const double k = slot.k;
  const PackedRows rows(n);
  // Self-impedances first, then the pairs row by row, as a full analysis
  // fills them: the entries kept cannot fail, so the first failure is the one
  // a full analysis would meet first.
  const bool slotWasValid = slot.valid;
  slot.valid = false;
  for (int e = 1; e <= n; ++e) {
    // The phases come first for the whole design, since pair row i also reads the phases of later
    // elements j.
    if (changed.length[e]) slot.phases[e] = elementPhase(geometry.halfLength[e], k);
    if (changed.position[e]) slot.positions[e] = positionPhase(geometry.position[e], k);
  }
  RadiusTerm radiusTerm;
  for (int e = 1; e <= n; ++e) {
    if (!changed.self[e]) continue;
    const Complex z = selfImpedance(geometry.halfLength[e], geometry.radius[e], k, slot.phases[e], radiusTerm);
    slot.matrix.zReal[rows.at(e, e)] = z.re;
    slot.matrix.zImag[rows.at(e, e)] = z.im;
  }
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      if (!changed.pair[i] && !changed.pair[j]) continue;
      const int index = rows.at(i, j);
      updateWaves(pairs_[index], k, slot.waveDistances[index], slot.waves[index], !slotWasValid);
      const Complex z =
          mutualImpedance(pairs_[index], slot.waves[index], geometry.halfLength[i], slot.phases[i], slot.phases[j]);
      slot.matrix.zReal[index] = z.re;
      slot.matrix.zImag[index] = z.im;
    }
  }
  copyElements(geometry, slot.computedFor, n);
  slot.valid = true;

  // U above the first changed row stays, but for the changed columns.
  ElementFlags changedColumns{};
  // With 5 elements and only element 3 changed, this ends at 3: rows 3 to 5 are redone, and column
  // 3 in rows 1 and 2. With nothing changed it stays at n + 1.
  int fromRow = slot.factorValid ? n + 1 : 1;
  for (int e = n; e >= 1; --e) {
    changedColumns[e] = changed.self[e] || changed.pair[e];
    if (changedColumns[e]) fromRow = e < fromRow ? e : fromRow;
  }
  // If factorizing throws, Z stays valid and need not be refilled; the next call starts the factor
  // again from row 1.
  slot.factorValid = false;
  factorizeMatrix(slot.matrix, slot.factor, n, fromRow, changedColumns);
  slot.factorValid = true;
  return solveFactored(slot.factor, n, slot.phases, slot.positions);
}

}  // namespace lobecad::engine
