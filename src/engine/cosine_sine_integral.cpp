#include "engine/cosine_sine_integral.h"

#include <cmath>
#include <numbers>

namespace lobecad::engine {

namespace {

constexpr double eulerGamma = 0.57721566490153286061;

// Ci(x) - ln x - gamma = sum over k >= 1 of (-1)^k x^2k / (2k (2k)!), and
// Si(x) = sum over k >= 0 of (-1)^k x^(2k+1) / ((2k+1) (2k+1)!): to x = 4
// the 15th terms are below 2e-16 of the sums.
constexpr int seriesTerms = 16;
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
constexpr double seriesLimit = 4;

Complex bySeries(double x) {
  const double x2 = x * x;
  double even = series.even[seriesTerms - 1];
  double odd = series.odd[seriesTerms - 1];
  for (int k = seriesTerms - 2; k >= 1; --k) {
    even = even * x2 + series.even[k];
    odd = odd * x2 + series.odd[k];
  }
  odd = odd * x2 + series.odd[0];
  return {eulerGamma + std::log(x) + even * x2, -(odd * x)};
}

// E1(jx) by its continued fraction (modified Lentz); E1(jx) = -Ci + j(Si - pi/2).
Complex byContinuedFraction(double x) {
  double bRe = 1;
  const double bIm = x;
  double cRe = 1e300;
  double cIm = 0;
  double norm = bRe * bRe + bIm * bIm;
  double dRe = bRe / norm;
  double dIm = -bIm / norm;
  double hRe = dRe;
  double hIm = dIm;
  for (int i = 2; i < 400; ++i) {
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
    if (std::fabs(deltaRe - 1) + std::fabs(deltaIm) < 4e-16) break;
  }
  // h = g - j f, the auxiliary functions: Ci = f sin x - g cos x,
  // Si = pi/2 - f cos x - g sin x.
  const double f = -hIm;
  const double g = hRe;
  const double c = std::cos(x);
  const double s = std::sin(x);
  return {f * s - g * c, -(std::numbers::pi / 2 - f * c - g * s)};
}

}  // namespace

Complex cosineSineIntegral(double x) { return x <= seriesLimit ? bySeries(x) : byContinuedFraction(x); }

}  // namespace lobecad::engine
