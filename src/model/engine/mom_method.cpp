#include "engine/mom_method.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "core/checked_math.h"
#include "engine/cosine_sine_integral.h"
#include "engine/engine_sites.h"

namespace lobecad::engine {

namespace {

// Free space's wave impedance, mu0 c, with the true c.
constexpr double waveImpedance = 4e-7 * std::numbers::pi * (lightSpeed * 1e6);  // c in m/s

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

double momWaveNumber(double frequencyMhz) { return 2 * std::numbers::pi * frequencyMhz / lightSpeed; }

namespace {

// The waves of the element's points and segments from its cut points y.
void setSegmentWaves(MomElement& e, double k) {
  const int basis = e.basis;
  for (int m = 0; m <= basis + 1; ++m) e.phase[m] = {std::cos(k * e.y[m]), std::sin(k * e.y[m])};
  for (int m = 0; m <= basis; ++m) {
    // Mirror segments share their values exactly.
    const int left = m <= basis - m ? m : basis - m;
    e.segment[m] = e.y[left + 1] - e.y[left];
    e.sinKd[m] = std::sin(k * e.segment[m]);
    e.cosKd[m] = std::cos(k * e.segment[m]);
    if (e.sinKd[m] == 0) throw core::RuntimeError(core::errc::divisionByZero, site::momSegmentSine);
  }
}

}  // namespace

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
  setSegmentWaves(e, k);
  return e;
}

namespace {

// A copy of the source's currents on a parallel axis this far (squared) from
// the test element's, its reactions times the coefficient.
struct CopyTerms {
  double rho2;
  Complex coefficient;
};

// A copy at least twice as far as the largest offset L along the axes (an
// image in the ground, mostly): its terms E(k(R +- t)) are -j pi / 2 +
// exp(-jk rho) D(+-t) exp(-+jkt), with D(t) = A(k(R + t)) exp(-jk(R - rho))
// (A the integrals' slowly varying part) smooth over [-L, L]: its nearest
// singularities lie at t = +-j rho, and its phase turns by about
// k L^2 / (2 rho). So D is interpolated at 2M Chebyshev nodes, its even and
// odd parts as polynomials in v = 2 (t / L)^2 - 1, and each term pair costs
// two short polynomials instead of a root, a cos/sin pair and two integrals.
// M is the least whose error bound (the Chebyshev bound on the ellipse that
// balances the phase's growth against the singularities) is below 1e-11:
// the bound is loose, the blocks then agree with the closed form to their
// rounding.
constexpr int maxFarOrder = 12;

struct FarNodes {
  // Per order M: the positive nodes u_i = cos(pi (i + 1/2) / 2M), and the
  // weights that turn the values at v_i = 2 u_i^2 - 1 into the coefficients
  // of the powers of v.
  double u[maxFarOrder + 1][maxFarOrder]{};
  double weight[maxFarOrder + 1][maxFarOrder][maxFarOrder]{};
};

FarNodes makeFarNodes() {
  double power[maxFarOrder][maxFarOrder]{};  // of v in each Chebyshev polynomial
  power[0][0] = 1;
  power[1][1] = 1;
  for (int k = 2; k < maxFarOrder; ++k) {
    for (int j = 0; j < maxFarOrder; ++j) power[k][j] = (j > 0 ? 2 * power[k - 1][j - 1] : 0) - power[k - 2][j];
  }
  FarNodes nodes;
  for (int m = 1; m <= maxFarOrder; ++m) {
    for (int i = 0; i < m; ++i) {
      nodes.u[m][i] = std::cos(std::numbers::pi * (i + 0.5) / (2 * m));
      for (int k = 0; k < m; ++k) {
        const double chebyshev = (k == 0 ? 1.0 : 2.0) / m * std::cos(std::numbers::pi * k * (i + 0.5) / m);
        for (int j = 0; j <= k; ++j) nodes.weight[m][j][i] += chebyshev * power[k][j];
      }
    }
  }
  return nodes;
}

class FarCopy {
 public:
  // False, and not to be used, when the copy is too near or the block has
  // too few terms for the nodes to pay.
  bool build(const CopyTerms& copy, double largestOffset, double k, int termCount) {
    const double rho = std::sqrt(copy.rho2);
    const double l = largestOffset;
    if (!(l > 0) || !(rho >= 2 * l) || !std::isfinite(rho)) return false;
    const double ratio = rho / l;
    const double a = 1 + 2 * ratio * ratio;
    const double ellipse = a + std::sqrt(a * a - 1);
    const double logEllipse = std::log(ellipse);
    const double kappa = k * l * l / (8 * rho);
    const double logKappa = std::log(kappa);
    constexpr double logTolerance = -25.3;  // 1e-11
    // ln m.
    constexpr double logOf[maxFarOrder + 1] = {0,        0,        0.693147, 1.098612, 1.386294, 1.609438, 1.791759,
                                               1.945910, 2.079442, 2.197225, 2.302585, 2.397895, 2.484907};
    order_ = 0;
    for (int m = 3; m <= maxFarOrder && 2 * m <= termCount; ++m) {
      // The bound exp(kappa r) r^-m at r = min(ellipse, m / kappa).
      const double logR = std::min(logEllipse, logOf[m] - logKappa);
      if (std::min(kappa * ellipse, static_cast<double>(m)) - m * logR < logTolerance) {
        order_ = m;
        break;
      }
    }
    if (order_ == 0) return false;
    static const FarNodes nodes = makeFarNodes();
    Complex even[maxFarOrder];
    Complex odd[maxFarOrder];
    for (int i = 0; i < order_; ++i) {
      const double u = nodes.u[order_][i];
      const double t = l * u;
      const double r = std::sqrt(copy.rho2 + t * t);
      const double big = r + t;
      const CosSin turn = cosSin(k * (t * t / (r + rho)));  // k (R - rho)
      const Complex back{turn.cos, -turn.sin};
      const Complex plus = cosineSineAuxiliary(k * big) * back;
      const Complex minus = cosineSineAuxiliary(k * (copy.rho2 / big)) * back;
      even[i] = 0.5 * (plus + minus);
      odd[i] = (0.5 / u) * (plus - minus);
    }
    const CosSin far = cosSin(k * rho);
    const Complex scale = copy.coefficient * Complex{far.cos, -far.sin};
    for (int j = 0; j < order_; ++j) {
      Complex e{};
      Complex o{};
      for (int i = 0; i < order_; ++i) {
        e = e + nodes.weight[order_][j][i] * even[i];
        o = o + nodes.weight[order_][j][i] * odd[i];
      }
      even_[j] = scale * e;
      odd_[j] = scale * o;
    }
    inverseL_ = 1 / l;
    constant_ = copy.coefficient * Complex{0, -std::numbers::pi / 2};
    return true;
  }

  TermPair at(double t, Complex phaseKt) const {
    const double u = t * inverseL_;
    const double v = 2 * u * u - 1;
    Complex e = even_[order_ - 1];
    Complex o = odd_[order_ - 1];
    for (int j = order_ - 2; j >= 0; --j) {
      e = v * e + even_[j];
      o = v * o + odd_[j];
    }
    const Complex uo = u * o;
    return {constant_ + (e + uo) * conjugate(phaseKt), constant_ + (e - uo) * phaseKt};
  }

 private:
  int order_ = 0;
  double inverseL_ = 0;
  Complex constant_{};
  Complex even_[maxFarOrder]{};
  Complex odd_[maxFarOrder]{};
};

// The field of a source point on q (an end or the peak of one of its
// sinusoidal dipoles), at qPhase[z] = exp(jk z) for points 0 .. last, tested
// by the bases of p centred at points 1 .. to, both halves integrated in
// closed form, each over the sine of its own k d; h and g the term tables'
// E(k (R + t)) and E(k (R - t)).
template <class H, class G>
void testBases(const MomElement& p, const Complex* qPhase, int last, int to, const H& h, const G& g,
               Complex (&tested)[maxPoints][maxPoints]) {
  for (int i = 1; i <= to; ++i) {
    const double right = 1 / p.sinKd[i];
    const double left = 1 / p.sinKd[i - 1];
    for (int z = 0; z <= last; ++z) {
      const Complex a = qPhase[z] * conjugate(p.phase[i - 1]);  // exp(jk(z - y(i-1)))
      const Complex b = p.phase[i + 1] * conjugate(qPhase[z]);  // exp(jk(y(i+1) - z))
      tested[i][z] = right * (b * (h(i + 1, z) - h(i, z)) + conjugate(b) * (g(i + 1, z) - g(i, z))) -
                     left * (a * (g(i, z) - g(i - 1, z)) + conjugate(a) * (h(i, z) - h(i - 1, z)));
    }
  }
}

// The field of q's basis j from its points' tested fields: its ends over the
// sines of their halves, its peak by sin(k (d1 + d2)) / (sin k d1 sin k d2).
struct SourceWeights {
  double endLeft[maxPoints], endRight[maxPoints], peak[maxPoints];
  Complex reaction(const Complex (&tested)[maxPoints][maxPoints], int i, int j) const {
    constexpr double scale = waveImpedance / (8 * std::numbers::pi);
    return scale * (endLeft[j] * tested[i][j - 1] + endRight[j] * tested[i][j + 1] - peak[j] * tested[i][j]);
  }
};

SourceWeights sourceWeights(const MomElement& q) {
  SourceWeights w;
  for (int j = 1; j <= q.basis; ++j) {
    w.endLeft[j] = 1 / q.sinKd[j - 1];
    w.endRight[j] = 1 / q.sinKd[j];
    w.peak[j] = (q.sinKd[j - 1] * q.cosKd[j] + q.cosKd[j - 1] * q.sinKd[j]) / (q.sinKd[j - 1] * q.sinKd[j]);
  }
  return w;
}

// The block of test element p and source q whose axes lie rho apart; self
// when q is p itself (or a copy of it), whose points then pair up by offset.
// With a copy, each point pair's terms take the copy's too: the block is
// linear in them, so the copy costs its terms alone.
template <bool withCopy = false>
void pairBlock(const MomElement& p, const MomElement& q, bool self, double rho, double k, Complex* block,
               const CopyTerms* copy = nullptr) {
  const int n = p.basis;
  const int last = n + 1;
  const int units = momUnknowns(n);
  const double rho2 = rho * rho;
  // Free space's blocks carry nothing of the copy.
  struct NoCopy {};
  std::conditional_t<withCopy, FarCopy, NoCopy> far;
  bool interpolated = false;
  if constexpr (withCopy) {
    // How many term pairs the block takes (below).
    const int terms = self && p.spacing == MomSpacing::equal ? last + 1
                      : self                                 ? (last + 2) * (last + 2) / 4
                                                             : (last + 1) * (last + 1) / 2;
    interpolated = far.build(*copy, p.y[last] - q.y[0], k, terms);
  }
  const auto termsAt = [&](double t, Complex phaseKt) {
    TermPair terms = reactionTerms(t, rho2, k, phaseKt);
    if constexpr (withCopy) {
      if (interpolated) {
        const TermPair c = far.at(t, phaseKt);
        terms.plus = terms.plus + c.plus;
        terms.minus = terms.minus + c.minus;
      } else {
        const TermPair c = reactionTerms(t, copy->rho2, k, phaseKt);
        terms.plus = terms.plus + copy->coefficient * c.plus;
        terms.minus = terms.minus + copy->coefficient * c.minus;
      }
    }
    return terms;
  };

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
      const TermPair terms = termsAt(offset * p.segment[0], p.phase[offset] * conjugate(p.phase[0]));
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
        const TermPair terms = termsAt(p.y[m] - p.y[m2], p.phase[m] * conjugate(p.phase[m2]));
        table[m][m2] = table[last - m2][last - m] = terms.plus;
        table[last - m][last - m2] = table[m2][m] = terms.minus;
      }
    }
  } else {
    // The mirrored pair (last - m, last - m2) has the opposite offset.
    for (int m = 0; m <= last; ++m) {
      for (int m2 = 0; m2 <= last; ++m2) {
        if (m * (last + 1) + m2 > (last - m) * (last + 1) + (last - m2)) continue;
        const TermPair terms = termsAt(p.y[m] - q.y[m2], p.phase[m] * conjugate(q.phase[m2]));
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
  testBases(p, q.phase.data(), last, units, h, g, tested);
  const SourceWeights weights = sourceWeights(q);
  const auto entry = [&](int i, int j) { return weights.reaction(tested, i, j); };
  for (int alpha = 1; alpha <= units; ++alpha) {
    const double weight = alpha < units ? 2 : 1;
    for (int beta = 1; beta <= units; ++beta) {
      Complex z = entry(alpha, beta);
      if (beta < units) z = z + entry(alpha, last - beta);
      block[(alpha - 1) * units + (beta - 1)] = weight * z;
    }
  }
}

}  // namespace

MomElement momTaperedElement(std::span<const double> sectionEnd, std::span<const double> sectionRadius, double position,
                             int basis, double k) {
  const int sections = static_cast<int>(sectionEnd.size());
  if (basis < 1 || basis > maxBasisPerElement || basis % 2 == 0 || sections < 1 ||
      sectionRadius.size() != sectionEnd.size() || sections > momUnknowns(basis)) {
    throw std::invalid_argument("momTaperedElement: " + std::to_string(sections) + " sections on " +
                                std::to_string(basis) + " basis functions");
  }
  double start = 0;
  for (int s = 0; s < sections; ++s) {
    const double end = sectionEnd[static_cast<std::size_t>(s)];
    const double radius = sectionRadius[static_cast<std::size_t>(s)];
    if (!(end > start) || !std::isfinite(end) || !(radius > 0) || !std::isfinite(radius)) {
      throw core::RuntimeError(core::errc::illegalFunctionCall, site::momGeometry);
    }
    start = end;
  }
  if (!std::isfinite(position)) throw core::RuntimeError(core::errc::illegalFunctionCall, site::momGeometry);
  const int half = momUnknowns(basis);  // segments a side
  std::array<int, maxBasisPerElement + 1> cuts{};
  const auto lengthOf = [&](int s) {
    return sectionEnd[static_cast<std::size_t>(s)] - (s == 0 ? 0 : sectionEnd[static_cast<std::size_t>(s - 1)]);
  };
  for (int s = 0; s < sections; ++s) cuts[s] = 1;
  for (int spare = half - sections; spare > 0; --spare) {
    int longest = 0;
    for (int s = 1; s < sections; ++s) {
      if (lengthOf(s) / cuts[s] >= lengthOf(longest) / cuts[longest]) longest = s;
    }
    ++cuts[longest];
  }
  MomElement e;
  e.basis = basis;
  e.spacing = MomSpacing::atSteps;
  e.halfLength = sectionEnd.back();
  e.position = position;
  const int centre = half;
  int m = centre;
  e.y[centre] = 0;
  for (int s = 0; s < sections; ++s) {
    const double from = s == 0 ? 0 : sectionEnd[static_cast<std::size_t>(s - 1)];
    const double radius = sectionRadius[static_cast<std::size_t>(s)];
    e.radius = std::max(e.radius, radius);
    for (int c = 1; c <= cuts[s]; ++c) {
      // The right half, mirrored exactly onto the left; each step exact.
      const double y = c == cuts[s] ? sectionEnd[static_cast<std::size_t>(s)] : from + lengthOf(s) * c / cuts[s];
      e.segmentRadius[m] = radius;
      e.segmentRadius[basis - m] = radius;
      ++m;
      e.y[m] = y;
      e.y[basis + 1 - m] = -y;
    }
  }
  setSegmentWaves(e, k);
  return e;
}

namespace {

// The self block of a tapered element: the block of the element at one
// radius, the tip tube's, and then the thin-wire kernel's local change with
// the radius. Between two radii the reduced kernel differs where the two
// points meet alone: its integral over a segment longer than either radius is
// 2 ln(r0 / a) more, a delta function. The reaction of bases f_i and f_j,
// j eta / (4 pi k) times the integral of (k^2 f_i f_j - f_i' f_j') G, so
// gains j eta / (2 pi k) times the integral of ln(r0 / a) (k^2 f_i f_j -
// f_i' f_j'), in closed form on each segment: -k cot kd for a half with
// itself, k / sin kd for the two halves that share the segment. Each tube's
// charge takes its own radius, and where two tubes meet nothing is left over
// at the basis peak between them: its current is continuous there.
// The change on the reaction of p's bases i and j (1 .. n), as a reactance.
double taperedChange(const MomElement& p, int i, int j) {
  if (i > j) std::swap(i, j);
  if (j - i > 1) return 0.0;
  const double reference = p.segmentRadius[0];
  const double scale = waveImpedance / (2 * std::numbers::pi);
  const auto logRatio = [&](int s) { return std::log(reference / p.segmentRadius[s]); };
  if (i == j)
    return -scale * (logRatio(i - 1) * p.cosKd[i - 1] / p.sinKd[i - 1] + logRatio(i) * p.cosKd[i] / p.sinKd[i]);
  return scale * logRatio(i) / p.sinKd[i];
}

void taperedSelfBlock(const MomElement& p, double k, Complex* block) {
  const int n = p.basis;
  const int last = n + 1;
  const int units = momUnknowns(n);
  const double reference = p.segmentRadius[0];  // the tip's
  pairBlock(p, p, true, reference, k, block);
  const auto change = [&p](int i, int j) { return taperedChange(p, i, j); };
  for (int alpha = 1; alpha <= units; ++alpha) {
    const double weight = alpha < units ? 2 : 1;
    for (int beta = 1; beta <= units; ++beta) {
      double x = change(alpha, beta);
      if (beta < units) x += change(alpha, last - beta);
      Complex& z = block[(alpha - 1) * units + (beta - 1)];
      z = z + Complex{0, weight * x};
    }
  }
}

}  // namespace

void momPairBlock(const MomElement& p, const MomElement& q, bool self, double k, Complex* block) {
  if (self && p.spacing == MomSpacing::atSteps) return taperedSelfBlock(p, k, block);
  const double rho = self ? p.radius : std::fabs(p.position - q.position);
  if (!self && rho == 0) throw core::RuntimeError(core::errc::divisionByZero, site::momCoincidentElements);
  pairBlock(p, q, self, rho, k, block);
}

namespace {

void checkCopyDistance(double distance) {
  if (!(distance > 0) || !std::isfinite(distance)) {
    throw core::RuntimeError(core::errc::divisionByZero, site::momCoincidentElements);
  }
}

}  // namespace

void momPairBlockWithCopy(const MomElement& p, const MomElement& q, bool self, double distance, Complex coefficient,
                          double k, Complex* block) {
  if (self && p.spacing == MomSpacing::atSteps) {
    // Its own block is not one pass at one radius; the copy's terms then apart.
    taperedSelfBlock(p, k, block);
    momAddCopyBlock(p, q, distance, coefficient, k, block);
    return;
  }
  const double rho = self ? p.radius : std::fabs(p.position - q.position);
  if (!self && rho == 0) throw core::RuntimeError(core::errc::divisionByZero, site::momCoincidentElements);
  checkCopyDistance(distance);
  const CopyTerms copy{distance * distance, coefficient};
  pairBlock<true>(p, q, self, rho, k, block, &copy);
}

void momAddCopyBlock(const MomElement& p, const MomElement& q, double distance, Complex coefficient, double k,
                     Complex* block) {
  checkCopyDistance(distance);
  const int units = momUnknowns(p.basis);
  Complex copy[momUnknowns(maxBasisPerElement) * momUnknowns(maxBasisPerElement)];
  // A copy of p itself shares its points' offsets.
  const bool same = &p == &q || (p.basis == q.basis && p.spacing == q.spacing && p.halfLength == q.halfLength &&
                                 (p.spacing != MomSpacing::atSteps || p.y == q.y));
  pairBlock(p, q, same, distance, k, copy);
  for (int i = 0; i < units * units; ++i) block[i] = block[i] + coefficient * copy[i];
}

void momBasisReactions(const MomElement& p, const MomElement& q, double rho, double k, Complex* reactions) {
  if (!(rho > 0) || !std::isfinite(rho) || !std::isfinite(q.along - p.along)) {
    throw core::RuntimeError(core::errc::divisionByZero, site::momCoincidentElements);
  }
  const int n = p.basis;
  const int last = n + 1;
  const double rho2 = rho * rho;
  const double along = q.along - p.along;
  const CosSin turn = cosSin(k * along);
  const Complex shift{turn.cos, turn.sin};
  // q's points measured from p's centre; no mirror pairs up offsets here.
  double qy[maxPoints];
  Complex qPhase[maxPoints];
  for (int z = 0; z <= last; ++z) {
    qy[z] = q.y[z] + along;
    qPhase[z] = q.phase[z] * shift;
  }
  // h: E(k (R + t)), g: E(k (R - t)), for t = y_p(m) - y_q(m2).
  thread_local Complex plus[maxPoints][maxPoints];
  thread_local Complex minus[maxPoints][maxPoints];
  for (int m = 0; m <= last; ++m) {
    for (int m2 = 0; m2 <= last; ++m2) {
      const TermPair terms = reactionTerms(p.y[m] - qy[m2], rho2, k, p.phase[m] * conjugate(qPhase[m2]));
      plus[m][m2] = terms.plus;
      minus[m][m2] = terms.minus;
    }
  }
  const auto h = [](int m, int m2) { return plus[m][m2]; };
  const auto g = [](int m, int m2) { return minus[m][m2]; };
  thread_local Complex tested[maxPoints][maxPoints];
  testBases(p, qPhase, last, n, h, g, tested);
  const SourceWeights weights = sourceWeights(q);
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= n; ++i) reactions[(i - 1) * n + (j - 1)] = weights.reaction(tested, i, j);
  }
}

void momTaperedBasisReactions(const MomElement& p, double k, Complex* reactions) {
  const int n = p.basis;
  momBasisReactions(p, p, p.segmentRadius[0], k, reactions);
  for (int i = 1; i <= n; ++i) {
    for (int j = std::max(1, i - 1); j <= std::min(n, i + 1); ++j) {
      Complex& z = reactions[(i - 1) * n + (j - 1)];
      z = z + Complex{0, taperedChange(p, i, j)};
    }
  }
}

MomGround momGround(bool perfect, double height, double conductivity, double permittivity, double frequencyMhz) {
  if (!(height > 0) || !std::isfinite(height) || !(frequencyMhz > 0)) {
    throw core::RuntimeError(core::errc::illegalFunctionCall, site::momGeometry);
  }
  MomGround g;
  g.perfect = perfect;
  g.height = height;
  if (!perfect) {
    if (!(conductivity >= 0) || !std::isfinite(conductivity) || !(permittivity >= 1) || !std::isfinite(permittivity)) {
      throw core::RuntimeError(core::errc::illegalFunctionCall, site::momGeometry);
    }
    // sigma / (omega eps0) = sigma eta0 / (2 pi) wavelength, the time
    // dependence exp(j omega t).
    const double wavelength = lightSpeed / frequencyMhz;
    g.permittivity = {permittivity, -conductivity * waveImpedance / (2 * std::numbers::pi) * wavelength};
  }
  return g;
}

namespace {

std::complex<double> standard(Complex z) { return {z.re, z.im}; }
Complex ours(std::complex<double> z) { return {z.real(), z.imag()}; }

// sqrt(eps - cos^2), the normal wave number in the ground over k, on the
// principal branch (eps's imaginary part is not positive). By hand: the
// library's complex square root and quotient guard against overflows these
// moderate values never meet, at several times the cost.
Complex groundRoot(const MomGround& g, double sinElevation) {
  const double re = g.permittivity.re - (1 - sinElevation * sinElevation);
  const double im = g.permittivity.im;
  const double magnitude = std::sqrt(re * re + im * im);
  const double real = std::sqrt(std::max(0.0, (magnitude + re) / 2));
  const double imag = std::sqrt(std::max(0.0, (magnitude - re) / 2));
  return {real, im < 0 ? -imag : imag};
}

// (a - b) / (a + b).
Complex reflection(Complex a, Complex b) {
  const Complex n{a.re - b.re, a.im - b.im};
  const Complex d{a.re + b.re, a.im + b.im};
  const double norm = d.re * d.re + d.im * d.im;
  return {(n.re * d.re + n.im * d.im) / norm, (n.im * d.re - n.re * d.im) / norm};
}

Complex horizontalFromRoot(double sinElevation, Complex root) { return reflection({sinElevation, 0}, root); }
Complex verticalFromRoot(const MomGround& g, double sinElevation, Complex root) {
  return reflection(sinElevation * g.permittivity, root);
}

}  // namespace

Complex momReflectionHorizontal(const MomGround& g, double sinElevation) {
  if (g.perfect) return {-1, 0};
  return horizontalFromRoot(sinElevation, groundRoot(g, sinElevation));
}

Complex momReflectionVertical(const MomGround& g, double sinElevation) {
  if (g.perfect) return {1, 0};
  return verticalFromRoot(g, sinElevation, groundRoot(g, sinElevation));
}

Complex momImageCoefficient(const MomGround& g, const MomElement& p, const MomElement& q) {
  return momImageCoefficient(g, p, q, g.height, g.height);
}

Complex momImageCoefficient(const MomGround& g, const MomElement& p, const MomElement& q, double heightP,
                            double heightQ) {
  if (g.perfect) return {-1, 0};
  // Four-point Gauss-Legendre on each element; the pairs (u, u2) and
  // (-u, -u2) share their ray's angles, so u2 takes its positive nodes alone.
  constexpr double nodes[] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563, 0.8611363115940526};
  constexpr double gauss[] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461, 0.3478548451374538};
  // cos(pi u / 2) at the nodes: a half-wave current's shape.
  constexpr double shape[] = {0.2164009672609337, 0.8607571841792200, 0.8607571841792200, 0.2164009672609337};
  const double dx = p.position - q.position;
  const double dz = heightP + heightQ;
  const double shift = p.along - q.along;
  // Offset along the axes, the mirrored pairs no longer share their rays.
  const int firstJ = shift == 0 ? 2 : 0;
  // The image of q's current; for a horizontal current, perfect ground
  // reverses it: the field across the plane of incidence takes the horizontal
  // coefficient, the part in the plane minus the vertical one.
  std::complex<double> sum = 0;
  double weights = 0;
  // On one element rays of one horizontal reach ((u, u2) and (u2, u), and
  // their mirror images) share their coefficients.
  const bool oneElement = dx == 0 && p.halfLength == q.halfLength;
  // Sixteen rays when q is offset along the axes, eight otherwise.
  double reaches[16]{};
  std::complex<double> reflected[16]{};
  int rays = 0;
  for (int i = 0; i < 4; ++i) {
    const double y = p.halfLength * nodes[i];
    const double wy = gauss[i] * shape[i];
    for (int j = firstJ; j < 4; ++j) {
      const double dy = shift + y - q.halfLength * nodes[j];
      const double across = dx * dx + dy * dy;
      const double r = std::sqrt(across + dz * dz);
      const double w = wy * gauss[j] * shape[j] / r;
      int ray = oneElement ? 0 : rays;
      while (ray < rays && reaches[ray] != across) ++ray;
      if (ray == rays) {
        const double crossing = across > 0 ? dx * dx / across : 0;  // the share across the plane
        const double sinElevation = dz / r;
        // The two coefficients share the ground's normal wave number; in the
        // plane of incidence the horizontal one has no part.
        const Complex root = groundRoot(g, sinElevation);
        const std::complex<double> vertical = (1 - crossing) * standard(verticalFromRoot(g, sinElevation, root));
        reflected[ray] =
            crossing == 0 ? -vertical : crossing * standard(horizontalFromRoot(sinElevation, root)) - vertical;
        reaches[ray] = across;
        ++rays;
      }
      sum += w * reflected[ray];
      weights += w;
    }
  }
  return ours(sum / weights);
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

// The symmetric elimination of m, or where it meets a zero pivot the pivoted
// one on the matrix again (remade: the first pass overwrote m).
template <class Remake>
std::vector<Complex> solveDense(std::vector<Complex> m, std::vector<Complex> x, const Remake& remake) {
  const std::size_t size = x.size();
  std::vector<Complex> solution = x;
  if (!solveSymmetric(m, size, solution)) {
    m = remake();
    solution = std::move(x);
    solvePivoted(m, size, solution);
  }
  for (const Complex& z : solution) {
    if (!finite(z)) throw core::RuntimeError(core::errc::overflow, site::momResult);
  }
  return solution;
}

}  // namespace

std::vector<Complex> MomSystem::solveFor(std::vector<Complex> x) const {
  const std::size_t size = static_cast<std::size_t>(n_ * k_);
  if (x.size() != size) throw std::invalid_argument("MomSystem: excitation size");
  return solveDense(assemble(), std::move(x), [&] { return assemble(); });
}

std::vector<Complex> momSolveSymmetric(std::vector<Complex> matrix, std::vector<Complex> x) {
  const std::size_t size = x.size();
  if (matrix.size() != size * size) throw std::invalid_argument("momSolveSymmetric: matrix size");
  std::vector<Complex> m = matrix;
  return solveDense(std::move(m), std::move(x), [&] { return std::move(matrix); });
}

MomField::MomField(const std::vector<MomElement>& elements, const std::vector<Complex>& currents, double k,
                   const std::optional<MomGround>& ground)
    : k_(k), ground_(ground) {
  const int units = momUnknowns(elements.front().basis);
  for (std::size_t e = 0; e < elements.size(); ++e) {
    const MomElement& element = elements[e];
    const int last = element.basis + 1;
    Radiator r;
    r.kx = k * element.position;
    r.kz = k * element.height;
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
  finish(elements);
}

MomField MomField::unfolded(const std::vector<MomElement>& elements, const std::vector<Complex>& currents,
                            double inputConductance, double k, const std::optional<MomGround>& ground) {
  if (!(inputConductance > 0)) throw core::RuntimeError(core::errc::illegalFunctionCall, site::momPowerReference);
  const std::size_t basis = static_cast<std::size_t>(elements.front().basis);
  if (currents.size() != elements.size() * basis) throw std::invalid_argument("MomField: current count");
  MomField f;
  f.k_ = k;
  f.ground_ = ground;
  for (std::size_t e = 0; e < elements.size(); ++e) {
    const MomElement& element = elements[e];
    Radiator r;
    r.kx = k * element.position;
    r.kz = k * element.height;
    for (int m = 1; m <= element.basis; ++m) {
      const double y0 = element.along + element.y[m - 1];
      const double y1 = element.along + element.y[m];
      const double y2 = element.along + element.y[m + 1];
      r.halves.push_back({{k * y0, k * y1, element.cosKd[m - 1], element.sinKd[m - 1]},
                          {k * y2, k * y1, element.cosKd[m], element.sinKd[m]}});
      r.current.push_back(currents[e * basis + static_cast<std::size_t>(m - 1)]);
    }
    f.radiators_.push_back(std::move(r));
  }
  f.feedConductanceScale_ = waveImpedance / std::numbers::pi / inputConductance;
  f.finish(elements);
  return f;
}

void MomField::finish(const std::vector<MomElement>& elements) {
  for (const Radiator& r : radiators_) {
    Complex sum{};
    for (std::size_t a = 0; a < r.current.size(); ++a) {
      double factor = 0;
      for (const Half& h : r.halves[a]) factor += (1 - h.cosKd) / h.sinKd;
      sum = sum + factor * r.current[a];
    }
    broadside_.push_back(sum);
  }
  double front = elements.front().position;
  double back = front;
  double top = 0;
  for (const MomElement& e : elements) {
    front = std::max(front, e.position);
    back = std::min(back, e.position);
    top = std::max(top, e.height);
    if (e.height != 0) level_ = false;
  }
  const double boom = front - back;
  const double height = ground_ ? ground_->height + top : 0;
  reach_ = std::sqrt(boom * boom + height * height);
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

Complex MomField::along(const Radiator& r, double s) {
  Complex sum{};
  for (std::size_t a = 0; a < r.current.size(); ++a) {
    Complex factor{};
    for (const Half& h : r.halves[a]) factor = factor + halfFactor(h.ky0, h.ky1, h.cosKd, h.sinKd, s);
    sum = sum + factor * r.current[a];
  }
  return sum;
}

double MomField::ePlaneGain(double c, double s) const {
  const double across = std::fabs(c);  // sine of the angle from the elements
  if (across == 0) return 0;
  Complex field{};
  for (const Radiator& r : radiators_) {
    const Complex sum = along(r, s);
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
  for (std::size_t i = 0; i < radiators_.size(); ++i) {
    // Half the broadside sum, exactly: the factors' halves summed.
    const Complex sum = 0.5 * broadside_[i];
    const double phase = radiators_[i].kx * c;
    field = field + Complex{std::cos(phase), std::sin(phase)} * sum;
  }
  return feedConductanceScale_ * (field.re * field.re + field.im * field.im);
}

double MomField::boomGain(bool forward) const { return hPlaneGain(forward ? 1 : -1); }

namespace {

// The direct wave and the one the ground reflects, for the height's phase
// exp(j k h sin e): e^{jkh s} + R e^{-jkh s}.
Complex withReflection(double kh, double sinElevation, Complex reflection) {
  const CosSin phase = cosSin(kh * sinElevation);
  const Complex direct{phase.cos, phase.sin};
  return direct + reflection * conjugate(direct);
}

double norm(Complex z) { return z.re * z.re + z.im * z.im; }

}  // namespace

double MomField::gainToward(double ux, double uy, double uz) const {
  const double acrossElements = ux * ux + uz * uz;  // 1 - uy^2
  if (!(acrossElements > 0)) return 0;
  if (ground_ && !level_) return gainTowardEachImage(ux, uy, uz);
  Complex field{};
  for (const Radiator& r : radiators_) {
    const Complex sum = along(r, uy);
    const double phase = r.kx * ux + r.kz * uz;
    field = field + Complex{std::cos(phase), std::sin(phase)} * sum;
  }
  // |y - uy u|^2 split into the part along the horizontal perpendicular to
  // u (ux^2 / (ux^2 + uy^2) of it) and the part in the vertical plane of u.
  double polarisation = acrossElements;
  if (ground_) {
    const double horizontal = ux * ux + uy * uy;
    const double kh = k_ * ground_->height;
    const double h = norm(withReflection(kh, uz, momReflectionHorizontal(*ground_, uz)));
    if (horizontal > 0) {
      const Complex reflection = momReflectionVertical(*ground_, uz);
      const double v = norm(withReflection(kh, uz, Complex{-reflection.re, -reflection.im}));
      polarisation = (ux * ux * h + uz * uz * uy * uy * v) / horizontal;
    } else {
      polarisation = h;  // straight up, where the two coefficients agree
    }
  }
  return feedConductanceScale_ * norm(field) * polarisation / (4 * acrossElements * acrossElements);
}

double MomField::gainTowardEachImage(double ux, double uy, double uz) const {
  const double acrossElements = ux * ux + uz * uz;
  // The direct wave and the images' (each element reversed in height), summed
  // apart: the heights differ, so no one factor holds the reflection.
  Complex direct{};
  Complex image{};
  for (const Radiator& r : radiators_) {
    const Complex sum = along(r, uy);
    const double kz = k_ * ground_->height + r.kz;
    const CosSin up = cosSin(r.kx * ux + kz * uz);
    const CosSin down = cosSin(r.kx * ux - kz * uz);
    direct = direct + Complex{up.cos, up.sin} * sum;
    image = image + Complex{down.cos, down.sin} * sum;
  }
  const double h = norm(direct + momReflectionHorizontal(*ground_, uz) * image);
  const double horizontal = ux * ux + uy * uy;
  double polarisation = h;  // straight up, where the two coefficients agree
  if (horizontal > 0) {
    const double v = norm(direct - momReflectionVertical(*ground_, uz) * image);
    polarisation = (ux * ux * h + uz * uz * uy * uy * v) / horizontal;
  }
  return feedConductanceScale_ * polarisation / (4 * acrossElements * acrossElements);
}

double MomField::elevationGainEachImage(double c, double s) const {
  Complex direct{};
  Complex image{};
  for (std::size_t e = 0; e < radiators_.size(); ++e) {
    const Radiator& r = radiators_[e];
    const double kz = k_ * ground_->height + r.kz;
    const CosSin up = cosSin(r.kx * c + kz * s);
    const CosSin down = cosSin(r.kx * c - kz * s);
    direct = direct + Complex{up.cos, up.sin} * broadside_[e];
    image = image + Complex{down.cos, down.sin} * broadside_[e];
  }
  return feedConductanceScale_ * norm(direct + momReflectionHorizontal(*ground_, s) * image) / 4;
}

double MomField::elevationGain(double c, double s) const {
  if (ground_ && !level_) return elevationGainEachImage(c, s);
  Complex field{};
  for (std::size_t e = 0; e < radiators_.size(); ++e) {
    const CosSin phase = cosSin(radiators_[e].kx * c);
    field = field + Complex{phase.cos, phase.sin} * broadside_[e];
  }
  double reflected = 1;
  if (ground_) reflected = norm(withReflection(k_ * ground_->height, s, momReflectionHorizontal(*ground_, s)));
  return feedConductanceScale_ * norm(field) * reflected / 4;
}

namespace {

// Where f, above level at inside and below it at outside, crosses it.
template <typename F>
double crossingBetween(F f, double level, double inside, double outside) {
  for (int i = 0; i < 40; ++i) {
    const double middle = (inside + outside) / 2;
    (f(middle) >= level ? inside : outside) = middle;
  }
  return (inside + outside) / 2;
}

}  // namespace

MomElevationFigures momElevationFigures(const MomField& field, std::optional<double> elevationDeg, bool beamwidth) {
  const auto gainAt = [&field](double deg) {
    const CosSin angle = cosSin(deg * std::numbers::pi / 180);
    return field.elevationGain(angle.cos, angle.sin);
  };
  // Sampled in steps over which no wave's phase turns by more than an eighth
  // of a turn, k L step <= pi / 4 with L from the boom's ends to the
  // images' (at most 3 degrees), then the highest sample refined by two
  // parabolas.
  // At most 90,000 samples: a beam thousands of wavelengths up has lobes
  // finer than anyone asks about.
  const double step = std::clamp(45.0 / (field.waveNumber() * field.reach()), 0.001, 3.0);
  const int count = static_cast<int>(std::ceil(90 / step));
  const double spacing = 90.0 / count;
  // The samples' directions by one rotation a step (the rounding grows by
  // an ulp a step); the highest sample's neighbours start the first parabola.
  const CosSin turn = cosSin(spacing * std::numbers::pi / 180);
  double cosine = 1;
  double sine = 0;
  double best = 0;
  double bestGain = -1;
  // Gains are not negative: -1 is a sample not taken.
  double previous = -1;
  double beforeBest = -1;
  double afterBest = -1;
  bool nextIsAfterBest = false;
  for (int i = 1; i <= count; ++i) {
    const double turned = cosine * turn.cos - sine * turn.sin;
    sine = sine * turn.cos + cosine * turn.sin;
    cosine = turned;
    const double g = field.elevationGain(cosine, sine);
    if (nextIsAfterBest) afterBest = g;
    nextIsAfterBest = false;
    if (g > bestGain) {
      bestGain = g;
      best = i * spacing;
      beforeBest = previous;
      afterBest = -1;
      nextIsAfterBest = true;
    }
    previous = g;
  }
  MomElevationFigures f;
  double peak = best;
  if (best < 90) {
    for (double h : {spacing, spacing / 16}) {
      const bool onGrid = h == spacing;
      const double a = onGrid && beforeBest >= 0 ? beforeBest : gainAt(peak - h);
      const double b = onGrid ? bestGain : gainAt(peak);
      const double c = onGrid && afterBest >= 0 ? afterBest : gainAt(peak + h);
      const double curvature = a - 2 * b + c;
      if (!(curvature < 0)) break;
      peak = std::clamp(peak + 0.5 * h * (a - c) / curvature, peak - h, peak + h);
    }
  }
  f.takeOffDeg = std::clamp(peak, 0.0, 90.0);
  const double top = gainAt(f.takeOffDeg);
  const double at = elevationDeg.value_or(f.takeOffDeg);
  f.gain = elevationDeg ? gainAt(at) : top;
  f.backwardGain = gainAt(180 - at);
  if (!beamwidth) return f;
  // The half-power points: below it towards the horizon, where the gain
  // vanishes, and above it over the zenith towards the back horizon.
  const double half = top / 2;
  std::optional<double> low;
  std::optional<double> high;
  for (int i = 0; f.takeOffDeg - i * spacing > 0; ++i) {
    const double e = f.takeOffDeg - i * spacing;
    const double next = std::max(0.0, e - spacing);
    if (gainAt(next) < half) {
      low = crossingBetween(gainAt, half, e, next);
      break;
    }
  }
  for (int i = 0; f.takeOffDeg + i * spacing < 180; ++i) {
    const double e = f.takeOffDeg + i * spacing;
    const double next = std::min(180.0, e + spacing);
    if (gainAt(next) < half) {
      high = crossingBetween(gainAt, half, e, next);
      break;
    }
  }
  if (low && high) f.beamwidthDeg = *high - *low;
  return f;
}

Analysis momResults(const std::vector<MomElement>& elements, const std::vector<Complex>& currents, double k,
                    const std::optional<MomGround>& ground, std::optional<double> elevationDeg) {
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
  const MomField field(elements, currents, k, ground);
  double forward = 0;
  double backward = 0;
  if (ground) {
    const MomElevationFigures elevation = momElevationFigures(field, elevationDeg, false);
    forward = elevation.gain;
    backward = elevation.backwardGain;
    a.takeOffDeg = elevation.takeOffDeg;
  } else {
    forward = field.boomGain(true);
    backward = field.boomGain(false);
  }
  if (!(forward > 0)) throw core::RuntimeError(core::errc::illegalFunctionCall, site::momResult);
  if (!(backward > 0)) throw core::RuntimeError(core::errc::divisionByZero, site::momBackwardField);
  a.gainDbi = core::checkFinite(10 * std::log10(forward), site::momResult);
  a.frontToBackDb = core::checkFinite(10 * std::log10(forward / backward), site::momResult);
  return a;
}

}  // namespace lobecad::engine
