#include "engine/mom_method.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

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

Cx reactionByQuadrature(const Pws& a, const Pws& b, double rho, double k) {
  static const auto rule = gaussLegendre(48);
  const double eta = 4e-7 * std::numbers::pi * 299792458.0;
  // Smooth pieces: the outer integral between a's nodes, the inner between
  // b's nodes and, around the observation point, in s = rho sinh(w).
  const double outerEdges[] = {a.start, a.centre, a.end};
  const auto inner = [&](double y, bool withSlope) {
    std::vector<double> edges = {b.start, b.centre, b.end};
    Cx sum = 0;
    for (int piece = 0; piece < 2; ++piece) {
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
      total += weight * (a.value(y) * inner(y, false) - a.slope(y) * inner(y, true) / (k * k));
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
