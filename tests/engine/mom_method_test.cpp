#include "engine/mom_method.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "core/runtime_error.h"
#include "engine/cosine_sine_integral.h"

namespace lobecad::engine {
namespace {

using Cx = std::complex<double>;

// Ci and Si to 18 digits (computed with 30-digit arithmetic).
struct IntegralCase {
  double x, ci, si;
};
constexpr IntegralCase integralCases[] = {
    {1e-06, -13.2382948930629913, 9.99999999999944399e-7},  {0.001, -6.33053986408059375, 0.000999999944444446132},
    {0.0063, -4.48999990316670786, 0.00629998610851654064}, {0.1, -1.72786838665729658, 0.0999444611082769557},
    {0.5, -0.177784078806612901, 0.493107418043066689},     {1, 0.337403922900968135, 0.946083070367183015},
    {2, 0.422980828774864996, 1.60541297680269485},         {3, 0.119629786008000328, 1.84865252799946826},
    {4, -0.140981697886930412, 1.75820313894905306},        {5, -0.190029749656643879, 1.54993124494467414},
    {7.5, 0.11563320323793427, 1.51068153094338588},        {10, -0.0454564330044553726, 1.65834759421887405},
    {20, 0.0444198208453533165, 1.54824170104343984},       {31, -0.0139527170887653811, 1.54176703729378947},
    {50, -0.00562838632411630544, 1.55161707248593589},     {100, -0.00514882514261049214, 1.56222546688905629},
    {300, -0.00333219991859211178, 1.57088108821374952},    {1000, 0.000826315511090682282, 1.57023312196877122},
};

TEST(CosineSineIntegral, MatchesTheReferenceValuesToFourteenDigits) {
  for (const IntegralCase& c : integralCases) {
    const Complex e = cosineSineIntegral(c.x);
    EXPECT_NEAR(e.re, c.ci, 1e-14 * std::max(1.0, std::fabs(c.ci))) << "Ci(" << c.x << ")";
    EXPECT_NEAR(-e.im, c.si, 1e-14 * std::max(1.0, c.si)) << "Si(" << c.x << ")";
  }
}

// Its slowly varying part, on both sides of the series' limit: E(x) is
// -j pi / 2 + A(x) exp(-jx), and A about j / x far out.
TEST(CosineSineIntegral, AuxiliaryPartRebuildsTheIntegrals) {
  for (const IntegralCase& c : integralCases) {
    const Complex a = cosineSineAuxiliary(c.x);
    const double re = a.re * std::cos(c.x) + a.im * std::sin(c.x);
    const double im = a.im * std::cos(c.x) - a.re * std::sin(c.x) - std::numbers::pi / 2;
    EXPECT_NEAR(re, c.ci, 1e-13 * std::max(1.0, std::fabs(c.ci))) << "Ci(" << c.x << ")";
    EXPECT_NEAR(-im, c.si, 1e-13 * std::max(1.0, c.si)) << "Si(" << c.x << ")";
  }
  const Complex far = cosineSineAuxiliary(1e4);
  EXPECT_NEAR(far.im, 1e-4, 1e-11);
  EXPECT_NEAR(far.re, -1e-8, 1e-11);
}

TEST(CosineSineIntegral, IsContinuousWhereTheSeriesGivesWayToTheContinuedFraction) {
  for (double x : {3.999999999, 4.0, 4.000000001}) {
    const Complex e = cosineSineIntegral(x);
    const double dx = x - 4;
    // Ci(4) - dx cos(4)/4 and Si(4) + dx sin(4)/4, to first order.
    EXPECT_NEAR(e.re, -0.140981697886930412 + dx * std::cos(4.0) / 4, 1e-14);
    EXPECT_NEAR(-e.im, 1.75820313894905306 + dx * std::sin(4.0) / 4, 1e-14);
  }
}

// The reaction of two piecewise-sinusoidal dipoles by quadrature, from the
// vector and scalar potentials: j k eta / 4 pi times the double integral of
// (f1 f2 - f1' f2' / k^2) exp(-jkR) / R, R between the axes at distance rho.
struct Pws {
  double start, centre, end, k;
  double value(double y) const {
    if (y <= start || y >= end) return 0;
    return y < centre ? std::sin(k * (y - start)) / std::sin(k * (centre - start))
                      : std::sin(k * (end - y)) / std::sin(k * (end - centre));
  }
  double slope(double y) const {
    if (y <= start || y >= end) return 0;
    return y < centre ? k * std::cos(k * (y - start)) / std::sin(k * (centre - start))
                      : -k * std::cos(k * (end - y)) / std::sin(k * (end - centre));
  }
};

// Gauss-Legendre nodes and weights on [-1, 1] by Newton's method.
std::vector<std::pair<double, double>> gaussLegendre(int n) {
  std::vector<std::pair<double, double>> rule;
  for (int i = 1; i <= n; ++i) {
    double x = std::cos(std::numbers::pi * (i - 0.25) / (n + 0.5));
    double dp = 0;
    for (int it = 0; it < 100; ++it) {
      double p0 = 1, p1 = x;
      for (int m = 2; m <= n; ++m) {
        const double p2 = ((2 * m - 1) * x * p1 - (m - 1) * p0) / m;
        p0 = p1;
        p1 = p2;
      }
      dp = n * (x * p1 - p0) / (x * x - 1);
      const double step = p1 / dp;
      x -= step;
      if (std::fabs(step) < 1e-16) break;
    }
    rule.emplace_back(x, 2 / ((1 - x * x) * dp * dp));
  }
  return rule;
}

// The kernel's distance for a point on each half of a (first) and of b.
using HalfRadii = std::array<std::array<double, 2>, 2>;

Cx reactionByQuadrature(const Pws& a, const Pws& b, const HalfRadii& radii, double k);

Cx reactionByQuadrature(const Pws& a, const Pws& b, double rho, double k) {
  return reactionByQuadrature(a, b, HalfRadii{{{rho, rho}, {rho, rho}}}, k);
}

Cx reactionByQuadrature(const Pws& a, const Pws& b, const HalfRadii& radii, double k) {
  static const auto rule = gaussLegendre(48);
  const double eta = 4e-7 * std::numbers::pi * 299792458.0;
  // Smooth pieces: the outer integral between a's nodes, the inner between
  // b's nodes and, around the observation point, in s = rho sinh(w).
  const double outerEdges[] = {a.start, a.centre, a.end};
  const auto inner = [&](double y, bool withSlope, int outerPiece) {
    std::vector<double> edges = {b.start, b.centre, b.end};
    Cx sum = 0;
    for (int piece = 0; piece < 2; ++piece) {
      const double rho = radii[static_cast<std::size_t>(outerPiece)][static_cast<std::size_t>(piece)];
      std::vector<double> cuts = {edges[piece], edges[piece + 1]};
      if (y > cuts[0] && y < cuts[1]) cuts.insert(cuts.begin() + 1, y);
      for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        // About the point of the piece nearest to y.
        const double lo = cuts[c] - y;
        const double hi = cuts[c + 1] - y;
        const double wLo = std::asinh(lo / rho);
        const double wHi = std::asinh(hi / rho);
        for (const auto& [x, w] : rule) {
          const double t = (wLo + wHi) / 2 + x * (wHi - wLo) / 2;
          const double s = rho * std::sinh(t);
          const double r = rho * std::cosh(t);
          const double yPrime = y + s;
          const double f = withSlope ? b.slope(yPrime) : b.value(yPrime);
          // ds / R = dt.
          sum += w * (wHi - wLo) / 2 * f * std::exp(Cx(0, -k * r));
        }
      }
    }
    return sum;
  };
  Cx total = 0;
  for (int piece = 0; piece < 2; ++piece) {
    const double lo = outerEdges[piece];
    const double hi = outerEdges[piece + 1];
    for (const auto& [x, w] : rule) {
      const double y = (lo + hi) / 2 + x * (hi - lo) / 2;
      const double weight = w * (hi - lo) / 2;
      total += weight * (a.value(y) * inner(y, false, piece) - a.slope(y) * inner(y, true, piece) / (k * k));
    }
  }
  return Cx(0, k * eta / (4 * std::numbers::pi)) * total;
}

// The folded block from the single reactions: unknown alpha of p is the basis
// at point alpha and its mirror image.
Cx foldedByQuadrature(const MomElement& p, const MomElement& q, double rho, double k, int alpha, int beta) {
  const int n = p.basis;
  const auto pws = [k](const MomElement& e, int point) { return Pws{e.y[point - 1], e.y[point], e.y[point + 1], k}; };
  const int units = momUnknowns(n);
  std::vector<int> as = {alpha};
  std::vector<int> bs = {beta};
  if (alpha < units) as.push_back(n + 1 - alpha);
  if (beta < units) bs.push_back(n + 1 - beta);
  Cx sum = 0;
  for (int i : as) {
    for (int j : bs) sum += reactionByQuadrature(pws(p, i), pws(q, j), rho, k);
  }
  return sum;
}

TEST(MomPairBlock, AgreesWithTheReactionIntegralsByQuadrature) {
  const double k = momWaveNumber(144);
  const double wavelength = 2 * std::numbers::pi / k;
  constexpr MomSpacing equal = MomSpacing::equal;
  constexpr MomSpacing ends = MomSpacing::towardsEnds;
  struct Case {
    const char* what;
    double h1, h2, a, spacing;
    int basis;
    MomSpacing spacing1, spacing2;
  };
  const Case cases[] = {
      {"self, thin", 0.24, 0.24, 0.001, 0, 5, equal, equal},
      {"self, thick", 0.23, 0.23, 0.006, 0, 3, equal, equal},
      {"self, shorter towards the ends", 0.22, 0.22, 0.002, 0, 7, ends, ends},
      {"close neighbours", 0.25, 0.22, 0.002, 0.08, 5, equal, ends},
      {"far neighbours", 0.23, 0.21, 0.002, 1.7, 3, ends, ends},
      {"one basis", 0.25, 0.24, 0.002, 0.2, 1, equal, equal},
  };
  for (const Case& c : cases) {
    const bool self = c.spacing == 0;
    const MomElement p = momElement(c.h1 * wavelength, c.a * wavelength, 0, c.basis, k, c.spacing1);
    const MomElement q =
        self ? p : momElement(c.h2 * wavelength, c.a * wavelength, c.spacing * wavelength, c.basis, k, c.spacing2);
    const int units = momUnknowns(c.basis);
    std::vector<Complex> block(static_cast<std::size_t>(units * units));
    momPairBlock(p, q, self, k, block.data());
    const double rho = self ? p.radius : c.spacing * wavelength;
    for (int alpha = 1; alpha <= units; ++alpha) {
      for (int beta = 1; beta <= units; ++beta) {
        const Complex z = block[static_cast<std::size_t>((alpha - 1) * units + beta - 1)];
        const Cx expected = foldedByQuadrature(p, q, rho, k, alpha, beta);
        const double tolerance = 1e-7 * std::abs(expected) + 1e-9;
        EXPECT_NEAR(z.re, expected.real(), tolerance) << c.what << " " << alpha << "," << beta;
        EXPECT_NEAR(z.im, expected.imag(), tolerance) << c.what << " " << alpha << "," << beta;
      }
    }
  }
}

TEST(MomPairBlock, AMutualBlockIsTheTransposeOfItsReciprocal) {
  const double k = momWaveNumber(50);
  const MomElement p = momElement(1.4, 0.006, 0, 7, k);
  const MomElement q = momElement(1.3, 0.004, 0.9, 7, k, MomSpacing::towardsEnds);
  const int units = momUnknowns(7);
  std::vector<Complex> pq(units * units), qp(units * units);
  momPairBlock(p, q, false, k, pq.data());
  momPairBlock(q, p, false, k, qp.data());
  for (int a = 0; a < units; ++a) {
    for (int b = 0; b < units; ++b) {
      const Complex x = pq[a * units + b];
      const Complex y = qp[b * units + a];
      EXPECT_NEAR(x.re, y.re, 1e-10 * std::hypot(x.re, x.im));
      EXPECT_NEAR(x.im, y.im, 1e-10 * std::hypot(x.re, x.im));
    }
  }
}

TEST(MomTaperedElement, CutsAtEveryStepAndGivesTheSpareSegmentsToTheLongestTubes) {
  const double k = momWaveNumber(14.175);
  const double ends[] = {0.915, 2.135, 3.355, 5.465};
  const double radii[] = {0.0159, 0.0143, 0.0127, 0.0095};
  const MomElement e = momTaperedElement(ends, radii, 2.44, 11, k);
  // Six segments a side: one a tube, a spare one to the 2.11 m tip, then one
  // to the outer of the two 1.22 m tubes, whose segments are now longest.
  const double expected[] = {0, 0.915, 2.135, 2.745, 3.355, 4.41, 5.465};
  const double expectedRadius[] = {0.0159, 0.0143, 0.0127, 0.0127, 0.0095, 0.0095};
  for (int m = 0; m <= 6; ++m) {
    EXPECT_NEAR(e.y[6 + m], expected[m], 1e-12) << m;
    EXPECT_EQ(e.y[6 - m], -e.y[6 + m]) << m;
  }
  for (int s = 0; s < 6; ++s) {
    EXPECT_EQ(e.segmentRadius[6 + s], expectedRadius[s]) << s;
    EXPECT_EQ(e.segmentRadius[5 - s], expectedRadius[s]) << s;
  }
  EXPECT_EQ(e.y[10], 3.355);  // the steps exactly
  EXPECT_EQ(e.halfLength, 5.465);
  EXPECT_EQ(e.radius, 0.0159);
  EXPECT_THROW(momTaperedElement(ends, radii, 0, 5, k), std::invalid_argument);  // 4 tubes on 3 segments
  const double shrinking[] = {0.915, 0.9, 3.355, 5.465};
  EXPECT_THROW(momTaperedElement(shrinking, radii, 0, 7, k), core::RuntimeError);
  const double noRadius[] = {0.0159, 0, 0.0127, 0.0095};
  EXPECT_THROW(momTaperedElement(ends, noRadius, 0, 7, k), core::RuntimeError);
}

// The feed impedance of a lone element from its self block.
Cx loneImpedance(const MomElement& e, const std::vector<Complex>& block) {
  MomSystem system(1, e.basis);
  std::copy(block.begin(), block.end(), system.block(1, 1));
  const Complex i = system.solve(1)[static_cast<std::size_t>(momUnknowns(e.basis) - 1)];
  return 1.0 / Cx(i.re, i.im);
}

// The tapered self block against the reactions by quadrature with the
// kernel at each tube's own radius where both points lie on one segment and
// at the geometric mean of the two where they lie on two: entry by entry to
// a small part of the block's largest, and to a twentieth of an ohm in the feed
// impedance of a lone stepped dipole, driven at its centre.
TEST(MomTaperedElement, TheSelfBlockAgreesWithQuadratureAtEachTubesRadius) {
  const double k = momWaveNumber(14.175);
  const double ends[] = {0.915, 2.135, 3.355, 5.2};
  const double radii[] = {0.015875, 0.0142875, 0.0127, 0.009525};
  for (int basis : {7, 9}) {
    SCOPED_TRACE(basis);
    const MomElement e = momTaperedElement(ends, radii, 0, basis, k);
    const int units = momUnknowns(basis);
    std::vector<Complex> block(static_cast<std::size_t>(units * units));
    momPairBlock(e, e, true, k, block.data());
    std::vector<Complex> expected(block.size());
    const auto pws = [&](int point) { return Pws{e.y[point - 1], e.y[point], e.y[point + 1], k}; };
    double largest = 0;
    for (int alpha = 1; alpha <= units; ++alpha) {
      for (int beta = 1; beta <= units; ++beta) {
        std::vector<int> as = {alpha};
        std::vector<int> bs = {beta};
        if (alpha < units) as.push_back(basis + 1 - alpha);
        if (beta < units) bs.push_back(basis + 1 - beta);
        Cx sum = 0;
        for (int i : as) {
          for (int j : bs) {
            HalfRadii rho{};
            for (int a = 0; a < 2; ++a) {
              for (int b = 0; b < 2; ++b) {
                const int sa = i - 1 + a;
                const int sb = j - 1 + b;
                rho[a][b] = sa == sb ? e.segmentRadius[sa] : std::sqrt(e.segmentRadius[sa] * e.segmentRadius[sb]);
              }
            }
            sum += reactionByQuadrature(pws(i), pws(j), rho, k);
          }
        }
        expected[static_cast<std::size_t>((alpha - 1) * units + beta - 1)] = {sum.real(), sum.imag()};
        largest = std::max(largest, std::abs(sum));
      }
    }
    for (std::size_t i = 0; i < block.size(); ++i) {
      EXPECT_NEAR(block[i].re, expected[i].re, 5e-3 * largest) << i;
      EXPECT_NEAR(block[i].im, expected[i].im, 5e-3 * largest) << i;
    }
    // Over ground the block with its image's is the same block and the copy's.
    std::vector<Complex> overGround(block.size());
    std::vector<Complex> apart = block;
    momPairBlockWithCopy(e, e, true, 30, {-1, 0}, k, overGround.data());
    momAddCopyBlock(e, e, 30, {-1, 0}, k, apart.data());
    for (std::size_t i = 0; i < block.size(); ++i) {
      EXPECT_NEAR(overGround[i].re, apart[i].re, 1e-9 * largest) << i;
      EXPECT_NEAR(overGround[i].im, apart[i].im, 1e-9 * largest) << i;
    }
    // Unfolded, each basis with each: folded, the same block.
    std::vector<Complex> reactions(static_cast<std::size_t>(basis * basis));
    momTaperedBasisReactions(e, k, reactions.data());
    for (int alpha = 1; alpha <= units; ++alpha) {
      for (int beta = 1; beta <= units; ++beta) {
        const auto r = [&](int i, int j) { return reactions[static_cast<std::size_t>((i - 1) * basis + j - 1)]; };
        Complex folded = r(alpha, beta);
        if (beta < units)
          folded = {folded.re + r(alpha, basis + 1 - beta).re, folded.im + r(alpha, basis + 1 - beta).im};
        const double weight = alpha < units ? 2 : 1;
        const Complex b = block[static_cast<std::size_t>((alpha - 1) * units + beta - 1)];
        EXPECT_NEAR(weight * folded.re, b.re, 1e-9 * largest) << alpha << "," << beta;
        EXPECT_NEAR(weight * folded.im, b.im, 1e-9 * largest) << alpha << "," << beta;
      }
    }
    const Cx z = loneImpedance(e, block);
    const Cx reference = loneImpedance(e, expected);
    EXPECT_NEAR(z.real(), reference.real(), 0.05);
    EXPECT_NEAR(z.imag(), reference.imag(), 0.05);
  }
}

TEST(MomSystem, OneBasisOnAHalfWaveDipoleGivesTheClassicImpedance) {
  // The sinusoidal current of a thin half-wave dipole: 30 Cin(2 pi) + j30 Si(2 pi)
  // ohms with 30 for eta / 4 pi (73.08 + j42.51 with the true eta), in
  // the limit of a vanishing radius; a driven element far from a tiny
  // reflector is alone.
  const double k = momWaveNumber(299.792458);
  MomSystem system(2, 1);
  const MomElement far = momElement(0.01, 1e-6, -1e4, 1, k);
  const MomElement dipole = momElement(0.25, 1e-7, 0, 1, k);
  momPairBlock(far, far, true, k, system.block(1, 1));
  momPairBlock(far, dipole, false, k, system.block(1, 2));
  momPairBlock(dipole, dipole, true, k, system.block(2, 2));
  const std::vector<Complex> currents = system.solve();
  const Complex z = complexDivide({1, 0}, currents[1], 0);
  EXPECT_NEAR(z.re, 73.08, 0.02);
  EXPECT_NEAR(z.im, 42.51, 0.02);
}

}  // namespace
}  // namespace lobecad::engine
