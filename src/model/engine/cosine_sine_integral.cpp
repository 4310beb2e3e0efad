#include "engine/cosine_sine_integral.h"

#include <cmath>
#include <numbers>

namespace lobecad::engine {

namespace {

constexpr double eulerGamma = 0.57721566490153286061;

// Below seriesLimit: Ci(x) - ln x - gamma = sum over k >= 1 of
// (-1)^k x^2k / (2k (2k)!), and Si(x) = sum over k >= 0 of
// (-1)^k x^(2k+1) / ((2k+1) (2k+1)!); to x = 2 the 12th terms are below 1e-18.
constexpr double seriesLimit = 2;
constexpr int seriesTerms = 13;
struct SeriesCoefficients {
  double even[seriesTerms]{};
  double odd[seriesTerms]{};
};

constexpr SeriesCoefficients makeSeries() {
  SeriesCoefficients c;
  double factorial = 1;
  for (int n = 1; n <= 2 * seriesTerms - 1; ++n) {
    factorial *= n;
    const int k = n / 2;
    const double sign = k % 2 ? -1.0 : 1.0;
    if (n % 2 == 0) {
      c.even[k] = sign / (n * factorial);
    } else {
      c.odd[k] = sign / (n * factorial);
    }
  }
  return c;
}

constexpr SeriesCoefficients series = makeSeries();

Complex bySeries(double x) {
  const double x2 = x * x;
  double even = series.even[seriesTerms - 1];
  double odd = series.odd[seriesTerms - 1];
#pragma GCC unroll 12
  for (int k = seriesTerms - 2; k >= 1; --k) {
    even = even * x2 + series.even[k];
    odd = odd * x2 + series.odd[k];
  }
  odd = odd * x2 + series.odd[0];
  return {eulerGamma + std::log(x) + even * x2, -(odd * x)};
}

// The auxiliary functions f and g of Ci = f sin x - g cos x and
// Si = pi/2 - f cos x - g sin x, from the continued fraction of E1(jx) (modified
// Lentz): e^(jx) E1(jx) = g - j f. Slow; it makes the table below.
struct Auxiliary {
  double f = 0;
  double g = 0;
};

Auxiliary byContinuedFraction(double x) {
  double bRe = 1;
  const double bIm = x;
  double cRe = 1e300;
  double cIm = 0;
  double norm = bRe * bRe + bIm * bIm;
  double dRe = bRe / norm;
  double dIm = -bIm / norm;
  double hRe = dRe;
  double hIm = dIm;
  for (int i = 2; i < 2000; ++i) {
    const double a = -static_cast<double>(i - 1) * (i - 1);
    bRe += 2;
    const double tRe = a * dRe + bRe;
    const double tIm = a * dIm + bIm;
    norm = tRe * tRe + tIm * tIm;
    dRe = tRe / norm;
    dIm = -tIm / norm;
    norm = cRe * cRe + cIm * cIm;
    cRe = bRe + a * cRe / norm;
    cIm = bIm - a * cIm / norm;
    const double deltaRe = cRe * dRe - cIm * dIm;
    const double deltaIm = cRe * dIm + cIm * dRe;
    const double nextRe = hRe * deltaRe - hIm * deltaIm;
    hIm = hRe * deltaIm + hIm * deltaRe;
    hRe = nextRe;
    if (std::fabs(deltaRe - 1) + std::fabs(deltaIm) < 1e-17) break;
  }
  return {-hIm, hRe};
}

// From seriesLimit up, x f(x) and x^2 g(x) as polynomials in s = 1/x on equal
// pieces of (0, 1 / seriesLimit]: both go smoothly to 1 as s goes to 0. Each
// piece interpolates at Chebyshev points and is kept as powers of the local
// variable t in [-1, 1], evaluated by Estrin's scheme (short dependency
// chains). Relative error about 5e-14.
constexpr int pieces = 64;
constexpr int degree = 8;  // coefficients a piece

struct AuxiliaryTable {
  double coefficient[pieces][2][degree]{};
};

constexpr double pieceWidth = 1 / seriesLimit / pieces;

AuxiliaryTable makeTable() {
  // The powers of t in each Chebyshev polynomial T_k.
  double power[degree][degree]{};
  power[0][0] = 1;
  power[1][1] = 1;
  for (int k = 2; k < degree; ++k) {
    for (int j = 0; j < degree; ++j) {
      power[k][j] = (j > 0 ? 2 * power[k - 1][j - 1] : 0) - power[k - 2][j];
    }
  }
  AuxiliaryTable table;
  for (int i = 0; i < pieces; ++i) {
    double values[2][degree];
    for (int j = 0; j < degree; ++j) {
      const double t = std::cos(std::numbers::pi * (j + 0.5) / degree);
      const double x = 1 / (pieceWidth * (i + (t + 1) / 2));
      const Auxiliary a = byContinuedFraction(x);
      values[0][j] = x * a.f;
      values[1][j] = x * x * a.g;
    }
    for (int q = 0; q < 2; ++q) {
      for (int k = 0; k < degree; ++k) {
        double sum = 0;
        for (int j = 0; j < degree; ++j) sum += values[q][j] * std::cos(std::numbers::pi * k * (j + 0.5) / degree);
        const double chebyshev = (k == 0 ? 1.0 : 2.0) / degree * sum;
        for (int j = 0; j < degree; ++j) table.coefficient[i][q][j] += chebyshev * power[k][j];
      }
    }
  }
  return table;
}

[[gnu::always_inline]] inline const AuxiliaryTable& auxiliaryTable() {
  static const AuxiliaryTable table = makeTable();
  return table;
}

inline double estrin(const double* c, double t, double t2, double t4) {
  return (c[0] + c[1] * t) + (c[2] + c[3] * t) * t2 + ((c[4] + c[5] * t) + (c[6] + c[7] * t) * t2) * t4;
}

// Inlined into both callers: a call would cost a tenth of it.
[[gnu::always_inline]] inline Auxiliary byTable(double x) {
  static_assert(degree == 8, "estrin takes eight coefficients");
  const AuxiliaryTable& table = auxiliaryTable();
  const double s = 1 / x;
  const double position = s / pieceWidth;
  int i = static_cast<int>(position);
  if (i >= pieces) i = pieces - 1;
  const double t = 2 * (position - i) - 1;
  const double t2 = t * t;
  const double t4 = t2 * t2;
  return {estrin(table.coefficient[i][0], t, t2, t4) * s, estrin(table.coefficient[i][1], t, t2, t4) * s * s};
}

}  // namespace

Complex cosineSineIntegral(double x) {
  if (x < seriesLimit) return bySeries(x);
  return cosineSineIntegral(x, std::cos(x), std::sin(x));
}

Complex cosineSineIntegral(double x, double cosX, double sinX) {
  if (x < seriesLimit) return bySeries(x);
  const Auxiliary a = byTable(x);
  return {a.f * sinX - a.g * cosX, -(std::numbers::pi / 2 - a.f * cosX - a.g * sinX)};
}

Complex cosineSineAuxiliary(double x) {
  if (x < seriesLimit) {
    const Complex e = bySeries(x);
    const double c = std::cos(x);
    const double s = std::sin(x);
    const double im = e.im + std::numbers::pi / 2;
    return {c * e.re - s * im, s * e.re + c * im};
  }
  const Auxiliary a = byTable(x);
  return {-a.g, a.f};
}

}  // namespace lobecad::engine
