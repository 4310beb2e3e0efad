#pragma once
// Sine and cosine integrals Si(x) and Ci(x) for x > 0: rational approximations
// of the auxiliary functions from x = 1 up, a four-term power series below.

namespace lobecad::engine {

struct SineCosineIntegrals {
  double si = 0;
  double ci = 0;
};

// x <= 0 below 1 takes the logarithm of a bad argument: error 5.
SineCosineIntegrals sineCosineIntegrals(double x);

}  // namespace lobecad::engine
