/*
 * Packed-triangle positions and base-10 logarithms, both worked out in double.
 */
#include "engine/numeric.h"

#include "core/rounding.h"

namespace lobecad::engine {

int packedIndex(int i, int j, int n) {
  const double di = i;
  // With n = 3, (2,2) gives 3 - 1 + 2 = 4.
  const double index = (di - 1) * n - (di * di - di) / 2 + j;
  return static_cast<int>(core::roundHalfEven(index));
}

double decimalLog(double x, int site) { return core::checkedLog(x, site) * 0.434294481; }

}  // namespace lobecad::engine
