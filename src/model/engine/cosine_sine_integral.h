#pragma once
// The cosine and sine integrals to double precision, as the one complex value
// the method of moments' closed forms are written in: E(x) = Ci(x) - j Si(x),
// the antiderivative of exp(-jx)/x. (sine_cosine_integrals.h is the screens'
// own, shorter approximation, kept for their figures.)
#include "engine/numeric.h"

namespace lobecad::engine {

// For x > 0; the real part is Ci(x), the imaginary part -Si(x). Relative
// error below 1e-13.
Complex cosineSineIntegral(double x);
// The same where cos x and sin x are known already.
Complex cosineSineIntegral(double x, double cosX, double sinX);
// Its slowly varying part: A(x) = exp(jx) (E(x) + j pi / 2) = j f(x) - g(x)
// with the auxiliary functions f and g, so E(x) = -j pi / 2 + A(x) exp(-jx);
// about 1 / x far out. For x > 0.
Complex cosineSineAuxiliary(double x);

}  // namespace lobecad::engine
