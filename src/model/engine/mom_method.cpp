#include "engine/mom_method.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/checked_math.h"
#include "engine/cosine_sine_integral.h"
#include "engine/engine_sites.h"

namespace lobecad::engine {

namespace {

// Free space's wave impedance, mu0 c, with the true c.
constexpr double waveImpedance = 4e-7 * std::numbers::pi * 299792458.0;

inline Complex operator+(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
inline Complex operator-(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }
inline Complex operator*(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline Complex operator*(double a, Complex b) { return {a * b.re, a * b.im}; }
inline Complex conjugate(Complex a) { return {a.re, -a.im}; }

constexpr int maxPoints = maxBasisPerElement + 2;

struct Scratch {
  Complex table[maxPoints][maxPoints];
  Complex tested[maxPoints][maxPoints];
  Complex byOffset[2 * maxPoints];
};

// cos and sin together for the moderate arguments of the reaction terms
// (|x| below 1e5): the quadrant by Cody and Waite's two-part pi/2, then the
// Taylor series to the 16th power on [-pi/4, pi/4] (the next terms below
// 5e-17). Faster than the library's general pair, which a fill spends a
// fifth of its time in.
struct CosSin {
  double cos, sin;
};

CosSin cosSin(double x) {
  if (!(std::fabs(x) < 1e5)) return {std::cos(x), std::sin(x)};
  constexpr double twoOverPi = 0.636619772367581343076;
  constexpr double halfPiHigh = 1.57079632673412561417e+00;  // 33 bits: n times it is exact
  constexpr double halfPiLow = 6.07710050650619224932e-11;
  const double n = std::nearbyint(x * twoOverPi);
  const double r = (x - n * halfPiHigh) - n * halfPiLow;
  const double r2 = r * r;
  // 1/(2k+1)! and 1/(2k)!.
  constexpr double s3 = -1.0 / 6, s5 = 1.0 / 120, s7 = -1.0 / 5040, s9 = 1.0 / 362880, s11 = -1.0 / 39916800,
                   s13 = 1.0 / 6227020800, s15 = -1.0 / 1307674368000;
  constexpr double c2 = -0.5, c4 = 1.0 / 24, c6 = -1.0 / 720, c8 = 1.0 / 40320, c10 = -1.0 / 3628800,
                   c12 = 1.0 / 479001600, c14 = -1.0 / 87178291200, c16 = 1.0 / 20922789888000;
  const double sr = r + r * r2 * (s3 + r2 * (s5 + r2 * (s7 + r2 * (s9 + r2 * (s11 + r2 * (s13 + r2 * s15))))));
  const double cr = 1 + r2 * (c2 + r2 * (c4 + r2 * (c6 + r2 * (c8 + r2 * (c10 + r2 * (c12 + r2 * (c14 + r2 * c16)))))));
  switch (static_cast<long long>(n) & 3) {
    case 1: return {-sr, cr};
    case 2: return {-cr, -sr};
    case 3: return {sr, -cr};
    default: return {cr, sr};
  }
}

// E(k v) for v = R + t and for v = R - t, R = sqrt(rho^2 + t^2): the
// reaction integrals' one function at an offset t along the axes and at -t,
// which share R and its phase. The smaller of the two is rho^2 / (R + |t|),
// which keeps its digits where R - |t| would cancel; cos and sin of k v come
// from those of k R and k t (phaseKt = exp(jkt)).
struct TermPair {
  Complex plus;   // t
  Complex minus;  // -t
};

TermPair reactionTerms(double t, double rho2, double k, Complex phaseKt) {
  const double at = std::fabs(t);
  const double r = std::sqrt(rho2 + at * at);
  const double big = r + at;
  const double xBig = k * big;
  const double xSmall = k * (rho2 / big);
  Complex eBig;
  Complex eSmall;
  if (xBig < 2) {
    eBig = cosineSineIntegral(xBig);
    eSmall = cosineSineIntegral(xSmall);
  } else {
    const CosSin kr = cosSin(k * r);
    const double cosKr = kr.cos;
    const double sinKr = kr.sin;
    const double cosKt = phaseKt.re;
    const double sinKt = t < 0 ? -phaseKt.im : phaseKt.im;  // of k |t|
    eBig = cosineSineIntegral(xBig, cosKr * cosKt - sinKr * sinKt, sinKr * cosKt + cosKr * sinKt);
    eSmall = cosineSineIntegral(xSmall, cosKr * cosKt + sinKr * sinKt, sinKr * cosKt - cosKr * sinKt);
  }
  return t >= 0 ? TermPair{eBig, eSmall} : TermPair{eSmall, eBig};
}

}  // namespace

double momWaveNumber(double frequencyMhz) { return 2 * std::numbers::pi * frequencyMhz / momLightSpeed; }

MomElement momElement(double halfLength, double radius, double position, int basis, double k, MomSpacing spacing) {
  if (!(halfLength > 0) || !(radius > 0) || !std::isfinite(halfLength) || !std::isfinite(radius) ||
      !std::isfinite(position)) {
    throw core::RuntimeError(core::errc::illegalFunctionCall, site::momGeometry);
  }
  if (basis < 1 || basis > maxBasisPerElement || basis % 2 == 0) {
    throw std::invalid_argument("momElement: basis count " + std::to_string(basis));
  }
  MomElement e;
  e.basis = basis;
  e.spacing = spacing;
  e.halfLength = halfLength;
  e.radius = radius;
  e.position = position;
  const int centre = (basis + 1) / 2;
  const double equal = 2 * halfLength / (basis + 1);
  for (int m = 0; m <= centre; ++m) {
    // The left half, mirrored exactly onto the right.
    const double y = spacing == MomSpacing::equal
                         ? (m - centre) * equal
                         : -halfLength * std::sin(std::numbers::pi / 2 * (centre - m) / centre);
    e.y[m] = y;
    e.y[basis + 1 - m] = -y;
  }
  e.y[centre] = 0;
  for (int m = 0; m <= basis + 1; ++m) e.phase[m] = {std::cos(k * e.y[m]), std::sin(k * e.y[m])};
  for (int m = 0; m <= basis; ++m) {
    // Mirror segments share their values exactly.
    const int left = m <= basis - m ? m : basis - m;
    e.segment[m] = e.y[left + 1] - e.y[left];
    e.sinKd[m] = std::sin(k * e.segment[m]);
    e.cosKd[m] = std::cos(k * e.segment[m]);
    if (e.sinKd[m] == 0) throw core::RuntimeError(core::errc::divisionByZero, site::momSegmentSine);
  }
  return e;
}

void momPairBlock(const MomElement& p, const MomElement& q, bool self, double k, Complex* block) {
  const int n = p.basis;
  const int last = n + 1;
  const int units = momUnknowns(n);
  double rho = self ? p.radius : std::fabs(p.position - q.position);
  if (!self && rho == 0) throw core::RuntimeError(core::errc::divisionByZero, site::momCoincidentElements);
  const double rho2 = rho * rho;

  // T[m][m2] = E(k v) for t = y_p(m) - y_q(m2). The value for -t, which the
  // other half of every integral needs, is the mirrored pair's entry. The
  // scratch arrays are kept per thread: zeroing them at every call would cost
  // as much as filling them.
  thread_local Scratch scratch;
  auto& table = scratch.table;
  if (self && p.spacing == MomSpacing::equal) {
    // The offset of two points is a whole number of segments.
    auto& byOffset = scratch.byOffset;
    for (int offset = 0; offset <= last; ++offset) {
      // exp(jk offset d) = exp(jk y(offset)) / exp(jk y(0)).
      const TermPair terms =
          reactionTerms(offset * p.segment[0], rho2, k, p.phase[offset] * conjugate(p.phase[0]));
      byOffset[last + offset] = terms.plus;
      byOffset[last - offset] = terms.minus;
    }
    for (int m = 0; m <= last; ++m) {
      for (int m2 = 0; m2 <= last; ++m2) table[m][m2] = byOffset[m - m2 + last];
    }
  } else if (self) {
    // On one element (m, m2) and (last - m2, last - m) have the same offset,
    // their mirrored pairs the opposite one: one term pair for the four.
    for (int m = 0; m <= last; ++m) {
      for (int m2 = 0; m2 <= last; ++m2) {
        const int index = m * (last + 1) + m2;
        if (index > (last - m) * (last + 1) + (last - m2) || index > (last - m2) * (last + 1) + (last - m) ||
            index > m2 * (last + 1) + m) {
          continue;
        }
        const TermPair terms = reactionTerms(p.y[m] - p.y[m2], rho2, k, p.phase[m] * conjugate(p.phase[m2]));
        table[m][m2] = table[last - m2][last - m] = terms.plus;
        table[last - m][last - m2] = table[m2][m] = terms.minus;
      }
    }
  } else {
    // The mirrored pair (last - m, last - m2) has the opposite offset.
    for (int m = 0; m <= last; ++m) {
      for (int m2 = 0; m2 <= last; ++m2) {
        if (m * (last + 1) + m2 > (last - m) * (last + 1) + (last - m2)) continue;
        const TermPair terms = reactionTerms(p.y[m] - q.y[m2], rho2, k, p.phase[m] * conjugate(q.phase[m2]));
        table[m][m2] = terms.plus;
        table[last - m][last - m2] = terms.minus;
      }
    }
  }
  const auto h = [&](int m, int m2) { return table[m][m2]; };
  const auto g = [&](int m, int m2) { return table[last - m][last - m2]; };

  // The field of a source point on q (an end or the peak of one of its
  // sinusoidal dipoles) tested by the basis centred at point i of p, both
  // halves integrated in closed form, each over the sine of its own k d.
  auto& tested = scratch.tested;  // [i][source point]
  for (int i = 1; i <= units; ++i) {
    const double right = 1 / p.sinKd[i];
    const double left = 1 / p.sinKd[i - 1];
    for (int z = 0; z <= last; ++z) {
      const Complex a = q.phase[z] * conjugate(p.phase[i - 1]);  // exp(jk(z - y(i-1)))
      const Complex b = p.phase[i + 1] * conjugate(q.phase[z]);  // exp(jk(y(i+1) - z))
      tested[i][z] = right * (b * (h(i + 1, z) - h(i, z)) + conjugate(b) * (g(i + 1, z) - g(i, z))) -
                     left * (a * (g(i, z) - g(i - 1, z)) + conjugate(a) * (h(i, z) - h(i - 1, z)));
    }
  }
  // The field of q's basis j: its ends over the sines of their halves, its
  // peak by sin(k (d1 + d2)) / (sin k d1 sin k d2).
  double endLeft[maxPoints], endRight[maxPoints], peak[maxPoints];
  for (int j = 1; j <= n; ++j) {
    endLeft[j] = 1 / q.sinKd[j - 1];
    endRight[j] = 1 / q.sinKd[j];
    peak[j] = (q.sinKd[j - 1] * q.cosKd[j] + q.cosKd[j - 1] * q.sinKd[j]) / (q.sinKd[j - 1] * q.sinKd[j]);
  }
  const double scale = waveImpedance / (8 * std::numbers::pi);
  const auto entry = [&](int i, int j) {
    // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): j and its mirror last - j lie in 1..n, all filled
    return scale * (endLeft[j] * tested[i][j - 1] + endRight[j] * tested[i][j + 1] - peak[j] * tested[i][j]);
  };
  for (int alpha = 1; alpha <= units; ++alpha) {
    const double weight = alpha < units ? 2 : 1;
    for (int beta = 1; beta <= units; ++beta) {
      Complex z = entry(alpha, beta);
      if (beta < units) z = z + entry(alpha, last - beta);
      block[(alpha - 1) * units + (beta - 1)] = weight * z;
    }
  }
}

Complex momLoneElementImpedance(double halfLength, double radius, int basis, double k) {
  const MomElement e = momElement(halfLength, radius, 0, basis, k);
  MomSystem system(1, basis);
  momPairBlock(e, e, true, k, system.block(1, 1));
  const std::vector<Complex> currents = system.solve(1);
  return complexDivide({1, 0}, currents[static_cast<std::size_t>(system.unknownsPerElement() - 1)], site::momResult);
}

Complex momLoneElementInducedCurrent(double halfLength, double radius, int basis, double k) {
  const MomElement e = momElement(halfLength, radius, 0, basis, k, MomSpacing::towardsEnds);
  MomSystem system(1, basis);
  momPairBlock(e, e, true, k, system.block(1, 1));
  // Each basis function tested against the uniform field: its integral.
  const int units = system.unknownsPerElement();
  std::vector<Complex> excitation(static_cast<std::size_t>(units));
  for (int a = 1; a <= units; ++a) {
    const double integral = (1 - e.cosKd[a - 1]) / (k * e.sinKd[a - 1]) + (1 - e.cosKd[a]) / (k * e.sinKd[a]);
    excitation[static_cast<std::size_t>(a - 1)] = {(a < units ? 2 : 1) * integral, 0};
  }
  return system.solveFor(std::move(excitation))[static_cast<std::size_t>(units - 1)];
}

MomSystem::MomSystem(int elementCount, int basis)
    : n_(elementCount),
      k_(momUnknowns(basis)),
      blocks_(static_cast<std::size_t>(elementCount * (elementCount + 1) / 2 * k_ * k_)) {}

int MomSystem::blockIndex(int p, int q) const {
  // Packed upper triangle, elements 1 .. n.
  return (p - 1) * n_ - (p - 1) * (p - 2) / 2 + (q - p);
}

std::vector<Complex> MomSystem::solve(int driven) const {
  std::vector<Complex> x(static_cast<std::size_t>(n_ * k_));
  x[static_cast<std::size_t>((driven - 1) * k_ + k_ - 1)] = {1, 0};
  return solveFor(std::move(x));
}

std::vector<Complex> MomSystem::assemble() const {
  const int units = k_;
  const std::size_t size = static_cast<std::size_t>(n_ * units);
  std::vector<Complex> m(size * size);
  for (int p = 1; p <= n_; ++p) {
    for (int q = p; q <= n_; ++q) {
      const Complex* b = block(p, q);
      for (int alpha = 0; alpha < units; ++alpha) {
        for (int beta = 0; beta < units; ++beta) {
          const Complex z = b[alpha * units + beta];
          const std::size_t row = static_cast<std::size_t>((p - 1) * units + alpha);
          const std::size_t column = static_cast<std::size_t>((q - 1) * units + beta);
          m[row * size + column] = z;
          m[column * size + row] = z;
        }
      }
    }
  }
  return m;
}

namespace {

bool finite(Complex z) { return std::isfinite(z.re) && std::isfinite(z.im); }

Complex inverseOf(Complex d) {
  const double norm = d.re * d.re + d.im * d.im;
  return {d.re / norm, -d.im / norm};
}

// Gaussian elimination of a complex symmetric matrix without pivoting, on
// its upper triangle alone (the part still to eliminate stays symmetric):
// half the work of a pivoted LU. False, with nothing usable, when a pivot
// falls below tiny against the largest diagonal entry.
bool solveSymmetric(std::vector<Complex>& m, std::size_t size, std::vector<Complex>& x) {
  double largest = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const Complex d = m[i * size + i];
    largest = std::max(largest, d.re * d.re + d.im * d.im);
  }
  const double tiny = 1e-20 * largest;
  for (std::size_t c = 0; c < size; ++c) {
    const Complex d = m[c * size + c];
    if (!(d.re * d.re + d.im * d.im > tiny)) return false;
    const Complex inverse = inverseOf(d);
    const Complex* pivotRow = &m[c * size];
    for (std::size_t r = c + 1; r < size; ++r) {
      const Complex factor = pivotRow[r] * inverse;
      Complex* row = &m[r * size];
      // Row r and the pivot row never overlap.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC ivdep
#endif
      for (std::size_t cc = r; cc < size; ++cc) row[cc] = row[cc] - factor * pivotRow[cc];
      x[r] = x[r] - factor * x[c];
    }
  }
  for (std::size_t r = size; r-- > 0;) {
    Complex sum = x[r];
    const Complex* row = &m[r * size];
    for (std::size_t c = r + 1; c < size; ++c) sum = sum - row[c] * x[c];
    x[r] = sum * inverseOf(row[r]);
  }
  return true;
}

// LU with partial pivoting, the right-hand side carried along.
void solvePivoted(std::vector<Complex>& m, std::size_t size, std::vector<Complex>& x) {
  const auto at = [size](std::size_t r, std::size_t c) { return r * size + c; };
  for (std::size_t col = 0; col < size; ++col) {
    std::size_t pivot = col;
    double best = m[at(col, col)].re * m[at(col, col)].re + m[at(col, col)].im * m[at(col, col)].im;
    for (std::size_t r = col + 1; r < size; ++r) {
      const Complex v = m[at(r, col)];
      const double magnitude = v.re * v.re + v.im * v.im;
      if (magnitude > best) {
        best = magnitude;
        pivot = r;
      }
    }
    if (!(best > 0)) throw core::RuntimeError(core::errc::divisionByZero, site::momSingularMatrix);
    if (pivot != col) {
      for (std::size_t c = col; c < size; ++c) std::swap(m[at(col, c)], m[at(pivot, c)]);
      std::swap(x[col], x[pivot]);
    }
    const Complex inverse = inverseOf(m[at(col, col)]);
    for (std::size_t r = col + 1; r < size; ++r) {
      const Complex factor = m[at(r, col)] * inverse;
      if (factor.re == 0 && factor.im == 0) continue;
      Complex* row = &m[at(r, 0)];
      const Complex* pivotRow = &m[at(col, 0)];
      for (std::size_t c = col + 1; c < size; ++c) row[c] = row[c] - factor * pivotRow[c];
      x[r] = x[r] - factor * x[col];
    }
  }
  for (std::size_t r = size; r-- > 0;) {
    Complex sum = x[r];
    for (std::size_t c = r + 1; c < size; ++c) sum = sum - m[at(r, c)] * x[c];
    x[r] = sum * inverseOf(m[at(r, r)]);
  }
}

}  // namespace

std::vector<Complex> MomSystem::solveFor(std::vector<Complex> x) const {
  const std::size_t size = static_cast<std::size_t>(n_ * k_);
  if (x.size() != size) throw std::invalid_argument("MomSystem: excitation size");
  std::vector<Complex> m = assemble();
  std::vector<Complex> solution = x;
  if (!solveSymmetric(m, size, solution)) {
    m = assemble();
    solution = std::move(x);
    solvePivoted(m, size, solution);
  }
  for (const Complex& z : solution) {
    if (!finite(z)) throw core::RuntimeError(core::errc::overflow, site::momResult);
  }
  return solution;
}

MomField::MomField(const std::vector<MomElement>& elements, const std::vector<Complex>& currents, double k) {
  const int units = momUnknowns(elements.front().basis);
  for (std::size_t e = 0; e < elements.size(); ++e) {
    const MomElement& element = elements[e];
    const int last = element.basis + 1;
    Radiator r;
    r.kx = k * element.position;
    for (int alpha = 1; alpha <= units; ++alpha) {
      // The basis at point alpha and its mirror image at last - alpha, each
      // by its two halves (the centre basis is its own mirror image).
      std::vector<Half> halves;
      std::vector<int> centres = {alpha};
      if (alpha < units) centres.push_back(last - alpha);
      for (int m : centres) {
        halves.push_back({k * element.y[m - 1], k * element.y[m], element.cosKd[m - 1], element.sinKd[m - 1]});
        halves.push_back({k * element.y[m + 1], k * element.y[m], element.cosKd[m], element.sinKd[m]});
      }
      r.halves.push_back(std::move(halves));
      r.current.push_back(currents[e * units + static_cast<std::size_t>(alpha - 1)]);
    }
    radiators_.push_back(std::move(r));
  }
  const Complex feed = currents[static_cast<std::size_t>(units + units - 1)];
  if (!(feed.re > 0)) throw core::RuntimeError(core::errc::illegalFunctionCall, site::momPowerReference);
  feedConductanceScale_ = waveImpedance / std::numbers::pi / feed.re;
}

namespace {

// k times the integral of a sinusoidal half rising from 0 at ky0 to 1 at ky1,
// weighted by exp(j k y s), over (1 - s^2): the far field's element factor
// without the sine of the angle from the element. With u from the zero,
// int sin(ku) exp(jkus) du = (exp(jkds)(jks sin kd - k cos kd) + k) / (k^2 (1 - s^2)).
Complex halfFactor(double ky0, double ky1, double cosKd, double sinKd, double s) {
  const double direction = ky1 > ky0 ? 1 : -1;
  const double kds = (ky1 - ky0) * s;  // k d s along the half's own direction
  const Complex rise{std::cos(kds), std::sin(kds)};
  const Complex inner = rise * Complex{-cosKd, direction * s * sinKd} + Complex{1, 0};
  const Complex start{std::cos(ky0 * s), std::sin(ky0 * s)};
  return (1 / sinKd) * (start * inner);
}

}  // namespace

double MomField::ePlaneGain(double c, double s) const {
  const double across = std::fabs(c);  // sine of the angle from the elements
  if (across == 0) return 0;
  Complex field{};
  for (const Radiator& r : radiators_) {
    Complex sum{};
    for (std::size_t a = 0; a < r.current.size(); ++a) {
      Complex factor{};
      for (const Half& h : r.halves[a]) factor = factor + halfFactor(h.ky0, h.ky1, h.cosKd, h.sinKd, s);
      sum = sum + factor * r.current[a];
    }
    const double phase = r.kx * c;
    field = field + Complex{std::cos(phase), std::sin(phase)} * sum;
  }
  // The factors over 1 - s^2 = c^2, times the sine of the angle from the
  // elements, |c|, and 1/2 for the dipole's 60 ohm form.
  const double scale = 1 / (2 * across);
  return feedConductanceScale_ * scale * scale * (field.re * field.re + field.im * field.im);
}

double MomField::hPlaneGain(double c) const {
  Complex field{};
  for (const Radiator& r : radiators_) {
    Complex sum{};
    for (std::size_t a = 0; a < r.current.size(); ++a) {
      double factor = 0;
      for (const Half& h : r.halves[a]) factor += (1 - h.cosKd) / h.sinKd;
      sum = sum + (factor / 2) * r.current[a];
    }
    const double phase = r.kx * c;
    field = field + Complex{std::cos(phase), std::sin(phase)} * sum;
  }
  return feedConductanceScale_ * (field.re * field.re + field.im * field.im);
}

double MomField::boomGain(bool forward) const { return hPlaneGain(forward ? 1 : -1); }

Analysis momResults(const std::vector<MomElement>& elements, const std::vector<Complex>& currents, double k) {
  const int units = momUnknowns(elements.front().basis);
  Analysis a;
  for (std::size_t e = 0; e < elements.size(); ++e) {
    const Complex i = currents[e * units + static_cast<std::size_t>(units - 1)];
    a.currentReal[e + 1] = i.re;
    a.currentImag[e + 1] = i.im;
  }
  const Complex feed = currents[static_cast<std::size_t>(units + units - 1)];
  const Complex z = complexDivide({1, 0}, feed, site::momResult);
  a.feedResistance = z.re;
  a.feedReactance = z.im;
  const MomField field(elements, currents, k);
  const double forward = field.boomGain(true);
  const double backward = field.boomGain(false);
  if (!(forward > 0)) throw core::RuntimeError(core::errc::illegalFunctionCall, site::momResult);
  if (!(backward > 0)) throw core::RuntimeError(core::errc::divisionByZero, site::momBackwardField);
  a.gainDbi = core::checkFinite(10 * std::log10(forward), site::momResult);
  a.frontToBackDb = core::checkFinite(10 * std::log10(forward / backward), site::momResult);
  return a;
}

}  // namespace lobecad::engine
