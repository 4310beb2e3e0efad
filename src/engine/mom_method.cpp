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
    const double kr = k * r;
    const double cosKr = std::cos(kr);
    const double sinKr = std::sin(kr);
    const double cosKt = phaseKt.re;
    const double sinKt = t < 0 ? -phaseKt.im : phaseKt.im;  // of k |t|
    eBig = cosineSineIntegral(xBig, cosKr * cosKt - sinKr * sinKt, sinKr * cosKt + cosKr * sinKt);
    eSmall = cosineSineIntegral(xSmall, cosKr * cosKt + sinKr * sinKt, sinKr * cosKt - cosKr * sinKt);
  }
  return t >= 0 ? TermPair{eBig, eSmall} : TermPair{eSmall, eBig};
}

}  // namespace

double momWaveNumber(double frequencyMhz) { return 2 * std::numbers::pi * frequencyMhz / momLightSpeed; }

MomElement momElement(double halfLength, double radius, double position, int basis, double k) {
  if (!(halfLength > 0) || !(radius > 0) || !std::isfinite(halfLength) || !std::isfinite(radius) ||
      !std::isfinite(position)) {
    throw core::RuntimeError(core::errc::illegalFunctionCall, site::momGeometry);
  }
  if (basis < 1 || basis > maxBasisPerElement || basis % 2 == 0) {
    throw std::invalid_argument("momElement: basis count " + std::to_string(basis));
  }
  MomElement e;
  e.basis = basis;
  e.halfLength = halfLength;
  e.radius = radius;
  e.position = position;
  e.segment = 2 * halfLength / (basis + 1);
  const double kd = k * e.segment;
  e.sinKd = std::sin(kd);
  e.cosKd = std::cos(kd);
  if (e.sinKd == 0) throw core::RuntimeError(core::errc::divisionByZero, site::momSegmentSine);
  const int centre = (basis + 1) / 2;
  for (int m = 0; m <= basis + 1; ++m) {
    // Whole multiples of d, so that y of m and of N + 1 - m are exact opposites.
    e.y[m] = (m - centre) * e.segment;
    e.phase[m] = {std::cos(k * e.y[m]), std::sin(k * e.y[m])};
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
  if (self) {
    auto& byOffset = scratch.byOffset;
    for (int offset = 0; offset <= last; ++offset) {
      // exp(jk offset d) = exp(jk y(offset)) / exp(jk y(0)).
      const TermPair terms = reactionTerms(offset * p.segment, rho2, k, p.phase[offset] * conjugate(p.phase[0]));
      byOffset[last + offset] = terms.plus;
      byOffset[last - offset] = terms.minus;
    }
    for (int m = 0; m <= last; ++m) {
      for (int m2 = 0; m2 <= last; ++m2) table[m][m2] = byOffset[m - m2 + last];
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
  // halves integrated in closed form.
  auto& tested = scratch.tested;  // [i][source point]
  for (int i = 1; i <= units; ++i) {
    for (int z = 0; z <= last; ++z) {
      const Complex a = q.phase[z] * conjugate(p.phase[i - 1]);  // exp(jk(z - y(i-1)))
      const Complex b = p.phase[i + 1] * conjugate(q.phase[z]);  // exp(jk(y(i+1) - z))
      tested[i][z] = b * (h(i + 1, z) - h(i, z)) + conjugate(b) * (g(i + 1, z) - g(i, z)) -
                     a * (g(i, z) - g(i - 1, z)) - conjugate(a) * (h(i, z) - h(i - 1, z));
    }
  }
  const double scale = waveImpedance / (8 * std::numbers::pi) / (p.sinKd * q.sinKd);
  const auto entry = [&](int i, int j) {
    return scale * (tested[i][j - 1] + tested[i][j + 1] - (2 * q.cosKd) * tested[i][j]);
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
  const MomElement e = momElement(halfLength, radius, 0, basis, k);
  MomSystem system(1, basis);
  momPairBlock(e, e, true, k, system.block(1, 1));
  // Each basis function tested against the uniform field: its integral.
  const int units = system.unknownsPerElement();
  const double integral = 2 * (1 - e.cosKd) / (k * e.sinKd);
  std::vector<Complex> excitation(static_cast<std::size_t>(units));
  for (int a = 0; a < units; ++a) excitation[static_cast<std::size_t>(a)] = {(a < units - 1 ? 2 : 1) * integral, 0};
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
    Radiator r;
    r.kx = k * element.position;
    r.kd = k * element.segment;
    r.cosKd = element.cosKd;
    r.sinKd = element.sinKd;
    for (int alpha = 1; alpha <= units; ++alpha) {
      r.ky.push_back(k * element.y[alpha]);
      r.weight.push_back(alpha < units ? 2 : 1);
      r.current.push_back(currents[e * units + static_cast<std::size_t>(alpha - 1)]);
    }
    radiators_.push_back(std::move(r));
  }
  const Complex feed = currents[static_cast<std::size_t>(units + units - 1)];
  if (!(feed.re > 0)) throw core::RuntimeError(core::errc::illegalFunctionCall, site::momPowerReference);
  feedConductanceScale_ = waveImpedance / std::numbers::pi / feed.re;
}

double MomField::ePlaneGain(double c, double s) const {
  const double across = std::fabs(c);  // sine of the angle from the elements
  if (across == 0) return 0;
  Complex field{};
  for (const Radiator& r : radiators_) {
    Complex sum{};
    for (std::size_t a = 0; a < r.current.size(); ++a) {
      sum = sum + (r.weight[a] * std::cos(r.ky[a] * s)) * r.current[a];
    }
    const double factor = (std::cos(r.kd * s) - r.cosKd) / (r.sinKd * across);
    const double phase = r.kx * c;
    field = field + factor * (Complex{std::cos(phase), std::sin(phase)} * sum);
  }
  return feedConductanceScale_ * (field.re * field.re + field.im * field.im);
}

double MomField::hPlaneGain(double c) const {
  Complex field{};
  for (const Radiator& r : radiators_) {
    Complex sum{};
    for (std::size_t a = 0; a < r.current.size(); ++a) sum = sum + r.weight[a] * r.current[a];
    const double factor = (1 - r.cosKd) / r.sinKd;
    const double phase = r.kx * c;
    field = field + factor * (Complex{std::cos(phase), std::sin(phase)} * sum);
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
