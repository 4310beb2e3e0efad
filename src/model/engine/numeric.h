#pragma once
// The small numeric functions the engine computes with throughout.
#include <cmath>

#include "core/checked_math.h"

namespace lobecad::engine {

struct Complex {
  double re = 0;
  double im = 0;
};

// sqrt(a^2 + b^2), without scaling.
inline double complexMagnitude(double a, double b) { return std::sqrt(a * a + b * b); }

// (a + jb) / (c + jd), one part each; both recompute c^2 + d^2. A zero divisor
// raises error 11 at the given site.
inline double complexDivideReal(double a, double b, double c, double d, int site) {
  return core::checkedDivide(a * c + b * d, c * c + d * d, site);
}

inline double complexDivideImag(double a, double b, double c, double d, int site) {
  return core::checkedDivide(b * c - a * d, c * c + d * d, site);
}

// Both parts use the numerator as it was, so that a quotient written back in
// place never sees its own new real part.
inline Complex complexDivide(Complex numerator, Complex denominator, int site) {
  return {complexDivideReal(numerator.re, numerator.im, denominator.re, denominator.im, site),
          complexDivideImag(numerator.re, numerator.im, denominator.re, denominator.im, site)};
}

// Position of (i, j), 1 <= i <= j <= n, in the row-by-row packed upper triangle
// of an n x n matrix: (1,1) is 1, (n,n) is n(n+1)/2.
int packedIndex(int i, int j, int n);

// Base-10 logarithm as ln x x 0.434294481; x <= 0 raises error 5.
double decimalLog(double x, int site);

}  // namespace lobecad::engine
