#include "engine/self_impedance.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/checked_math.h"
#include "engine/engine_sites.h"
#include "engine/sine_cosine_integrals.h"

namespace lobecad::engine {

namespace {

struct SineCosine {
  double sin = 0;
  double cos = 0;
};

bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// sin and cos of the terms' phases, which are 0, +-kh and +-2kh: the C
// library's sin is odd and its cos even bit for bit, so a phase and its
// negative cost one evaluation, and kh comes with the element's phase.
class TermPhases {
 public:
  explicit TermPhases(const ElementPhase& phase)
      : khKey_(std::fabs(phase.kh)), kh_{phase.kh < 0 ? -phase.sinKh : phase.sinKh, phase.cosKh} {}

  SineCosine of(double phi) {
    if (phi == 0) return {phi, 1};  // sin keeps the sign of a zero
    const double x = std::fabs(phi);
    SineCosine v;
    if (sameBits(x, khKey_)) {
      v = kh_;
    } else if (haveOther_ && sameBits(x, otherKey_)) {
      v = other_;
    } else {
      ::sincos(x, &v.sin, &v.cos);  // the same bits as sin and cos
      if (!haveOther_) {
        otherKey_ = x;
        other_ = v;
        haveOther_ = true;
      }
    }
    return phi < 0 ? SineCosine{-v.sin, v.cos} : v;
  }

 private:
  double khKey_;
  SineCosine kh_;
  double otherKey_ = 0;
  SineCosine other_;
  bool haveOther_ = false;
};

}  // namespace

Complex selfImpedance(double halfLength, double radius, double k) {
  return selfImpedance(halfLength, radius, k, elementPhase(halfLength, k));
}

Complex selfImpedance(double h, double a, double k, const ElementPhase& phase) {
  RadiusTerm radiusTerm;
  return selfImpedance(h, a, k, phase, radiusTerm);
}

Complex selfImpedance(double h, double a, double k, const ElementPhase& phase, RadiusTerm& radiusTerm) {
  const double c = phase.cosKh;
  const double s = phase.sinKh;
  // The result is divided by s^2; a zero is reported as that division, before
  // the integrals could fail on k = 0 first.
  if (s == 0.0) throw core::RuntimeError(core::errc::divisionByZero, site::selfSine);

  double coefficient[6];
  coefficient[1] = 1;
  coefficient[5] = 1;
  coefficient[2] = -4 * c;
  coefficient[4] = coefficient[2];
  coefficient[3] = c * (4 * c) + 2;

  // Term (m, n) and term (-m, -n) have the same u and the same phase bit for
  // bit (z changes sign, n*z does not), so the ten terms are six: those of
  // m <= 0, added in the order of the ten. Each value is the one the term
  // itself would compute, so the sums are those of the ten.
  double termR[3][2];
  double termX[3][2];
  TermPhases phases(phase);
  SineCosineIntegrals sc;
  // Unrolled, so that every index and coefficient is a constant.
#pragma GCC unroll 3
  for (int m = -2; m <= 0; ++m) {
#pragma GCC unroll 2
    for (int n = -1; n <= 1; n += 2) {
      const double z = m * h;
      double u = std::sqrt(a * a + z * z) - n * z;
      if (a / 10 > u) {
        // sqrt(a^2 + z^2) - |z| loses every digit to cancellation here.
        const double absZ = std::fabs(z);
        const double a2 = a * a;
        u = a * (a / (absZ * 2)) - a2 * a2 / (absZ * absZ * absZ * 8);
      }
      const double w = u * k;
      const double phi = k * n * z;
      // At m = 0 both n give u = sqrt(a^2) and one w.
      if (m < 0) {
        sc = sineCosineIntegrals(w);
      } else if (n < 0) {
        sc = radiusTerm.of(w);
      }
      const SineCosine p = phases.of(phi);
      termR[m + 2][(n + 1) / 2] = (p.cos * sc.ci - p.sin * sc.si) * coefficient[m + 3];
      termX[m + 2][(n + 1) / 2] = (p.sin * sc.ci + p.cos * sc.si) * coefficient[m + 3];
    }
  }
  double r = 0;
  double x = 0;
#pragma GCC unroll 5
  for (int m = -2; m <= 2; ++m) {
#pragma GCC unroll 2
    for (int n = -1; n <= 1; n += 2) {
      const int row = m <= 0 ? m + 2 : 2 - m;
      const int column = (m <= 0 ? n + 1 : 1 - n) / 2;
      r = termR[row][column] + r;
      x = x - termX[row][column];
    }
  }
  r = core::checkedDivide(r * 15, s * s, site::selfResult);
  x = core::checkedDivide(x * 15, s * s, site::selfResult);
  return {r, x};
}

}  // namespace lobecad::engine
