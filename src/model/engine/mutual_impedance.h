#pragma once
// Mutual impedance of two parallel elements with sinusoidal currents: the near
// field of element j integrated along element i by Simpson's rule (centre,
// half-way point, tip), referred to the element centres.
//
// The pieces an analysis runs for every pair are inline here, so that the
// matrix fill keeps a pair's distances, waves and result in registers.
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/checked_math.h"
#include "engine/element_phase.h"
#include "engine/engine_sites.h"
#include "engine/numeric.h"

namespace lobecad::engine {

// R + jX in ohms between element i (half-length h1) and element j (half-length
// h2) at a distance d along the boom (the sign of d does not matter). Only the
// pair i < j is computed: the integration runs along i, so swapping the
// elements gives a slightly different value. d = 0 or sin(k*h) = 0 raises
// error 11.
Complex mutualImpedance(double h1, double h2, double d, double k);
Complex mutualImpedance(double h1, double h2, double d, double k, const ElementPhase& phase1,
                        const ElementPhase& phase2);

// The five distances the integration needs depend on the geometry alone, so a
// sweep or a re-analysis computes them once for every frequency.
struct PairDistances {
  double nearTip = 0;         // half-way point of i to the tip of j on the same side
  double farTip = 0;          // half-way point of i to the tip of j on the other side
  double centreFromHalf = 0;  // half-way point of i to the centre of j
  double tipFromCentre = 0;   // centre of i to either tip of j
  double centre = 0;          // centre of i to the centre of j, |d|

  static constexpr int count = 5;
  // The distances in the order above.
  double at(int d) const {
    const double all[count] = {nearTip, farTip, centreFromHalf, tipFromCentre, centre};
    return all[d];
  }
};

// The root of the rounded square of d is within half an ulp of |d|, so it is
// |d| wherever d*d is normal; elsewhere the root itself.
[[gnu::always_inline]] inline double centreDistance(double d) {
  const double absD = std::fabs(d);
  return absD > 0x1p-500 && absD < 0x1p500 ? absD : std::sqrt(d * d);
}

// cos(k*r) and sin(k*r) of the five distances, in the order above.
struct PairWaves {
  double cosKr[PairDistances::count]{};
  double sinKr[PairDistances::count]{};
};

[[gnu::always_inline]] inline PairDistances pairDistances(double h1, double h2, double d) {
  const double d2 = d * d;
  // From the half-way point of element i to the near tip, the far tip and the
  // centre of element j; then from the centre of element i to either tip and
  // to the centre (|d|). All five together, so that their square roots overlap.
  const double halfH1 = h1 / 2;
  const double nearTip = h2 - halfH1;
  const double farTip = halfH1 + h2;
  PairDistances r;
#if defined(__SSE2__)
  // Two square roots an instruction: each lane is the correctly rounded root
  // that sqrt gives.
  const __m128d near = _mm_sqrt_pd(_mm_set_pd(farTip * farTip + d2, nearTip * nearTip + d2));
  const __m128d half = _mm_sqrt_pd(_mm_set_pd(h2 * h2 + d2, halfH1 * halfH1 + d2));
  r.nearTip = _mm_cvtsd_f64(near);
  r.farTip = _mm_cvtsd_f64(_mm_unpackhi_pd(near, near));
  r.centreFromHalf = _mm_cvtsd_f64(half);
  r.tipFromCentre = _mm_cvtsd_f64(_mm_unpackhi_pd(half, half));
#else
  r.nearTip = std::sqrt(nearTip * nearTip + d2);
  r.farTip = std::sqrt(farTip * farTip + d2);
  r.centreFromHalf = std::sqrt(halfH1 * halfH1 + d2);
  r.tipFromCentre = std::sqrt(h2 * h2 + d2);
#endif
  r.centre = centreDistance(d);
  return r;
}

// The first four waves, those of the distances that involve a tip or the
// half-way point; the centre's is the caller's (it may have it already).
[[gnu::always_inline]] inline void tipWaves(const PairDistances& distances, double k, PairWaves& w) {
  const double kr[4] = {k * distances.nearTip, k * distances.farTip, k * distances.centreFromHalf,
                        k * distances.tipFromCentre};
  // sincos gives the bits of sin and cos, straight into the waves.
  for (int d = 0; d < 4; ++d) ::sincos(kr[d], &w.sinKr[d], &w.cosKr[d]);
}

[[gnu::always_inline]] inline PairWaves pairWaves(const PairDistances& distances, double k) {
  PairWaves w;
  tipWaves(distances, k, w);
  const double kr = k * distances.centre;
  w.cosKr[4] = std::cos(kr);
  w.sinKr[4] = std::sin(kr);
  return w;
}

Complex mutualImpedance(const PairDistances& distances, double h1, double k, const ElementPhase& phase1,
                        const ElementPhase& phase2);

namespace detail {

// The formula without checks, on one pair's terms as `Terms` reads them:
// r(d), cosKr(d) and sinKr(d) for the five distances in PairDistances' order.
// A matrix fill runs it on a row's pairs side by side, a pair a vector lane.
// 10 / (s1 s2) is the negative of -10 / (s1 s2), which IEEE division gives
// exactly.
template <class Terms>
[[gnu::always_inline]] inline Complex fastMutualFormula(const Terms& t, double h1, double sinKh1, double sinHalfKh1,
                                                        double sinKh2, double cosKh2) {
  const double c2 = cosKh2;
  const double nearRe = t.cosKr(0) / t.r(0);
  const double nearIm = -t.sinKr(0) / t.r(0);
  const double centreRe = t.cosKr(2) * 2 * c2 / t.r(2);
  const double centreIm = t.sinKr(2) * 2 * c2 / t.r(2);
  const double farRe = t.cosKr(1) / t.r(1);
  const double farIm = t.sinKr(1) / t.r(1);
  double a = nearRe - centreRe + farRe;
  double b = nearIm + (centreIm - farIm);
  double p = sinHalfKh1 * 4 * a;
  double q = sinHalfKh1 * 4 * b;

  const double tipRe = t.cosKr(3) * 2 / t.r(3);
  const double tipIm = t.sinKr(3) * -2 / t.r(3);
  const double middleRe = t.cosKr(4) * 2 * c2 / t.r(4);
  const double middleIm = t.sinKr(4) * 2 * c2 / t.r(4);
  a = tipRe - middleRe;
  b = tipIm + middleIm;
  p = sinKh1 * a + p;
  q = sinKh1 * b + q;

  const double minusTen = -10 / (sinKh1 * sinKh2);
  return {minusTen * h1 * q, -minusTen * h1 * p};
}

// One pair's distances and waves, as the formula reads them.
struct PairTerms {
  const PairDistances& distances;
  const PairWaves& waves;
  double r(int d) const { return distances.at(d); }
  double cosKr(int d) const { return waves.cosKr[d]; }
  double sinKr(int d) const { return waves.sinKr[d]; }
};

// The checked formula, out of line: it runs only to raise the error.
Complex checkedMutualFormula(const PairDistances& distances, const PairWaves& waves, double h1,
                             const ElementPhase& phase1, const ElementPhase& phase2);

}  // namespace detail

// Without checks first: a non-finite quotient can only make R or X non-finite
// (no sum or product with an infinity or a NaN is finite, and no quotient is
// divided again), and a zero divisor gives a non-finite quotient, so when R
// and X are finite no check would have raised; otherwise the checked formula
// raises the error its first failing check names.
[[gnu::always_inline]] inline Complex mutualImpedance(const PairDistances& distances, const PairWaves& waves, double h1,
                                                      const ElementPhase& phase1, const ElementPhase& phase2) {
  const Complex z = detail::fastMutualFormula(detail::PairTerms{distances, waves}, h1, phase1.sinKh, phase1.sinHalfKh,
                                              phase2.sinKh, phase2.cosKh);
  if (std::isfinite(z.re) && std::isfinite(z.im)) return z;
  return detail::checkedMutualFormula(distances, waves, h1, phase1, phase2);
}

}  // namespace lobecad::engine
