#include "engine/network_solution.h"

#include <cmath>
#include <numbers>
#include <type_traits>

#include "core/checked_math.h"
#include "engine/engine_sites.h"
#include "engine/vector_lanes.h"

namespace lobecad::engine {

Complex complexSquareRoot(double r, double x) {
  double theta = 0;
  if (r != 0) {
    theta = std::atan(core::checkedDivide(x, r, site::squareRootSlope)) / 2;
    // The arctangent alone gives the root of -z for R < 0, and U^T*U would
    // then no longer be Z.
    if (r < 0) theta += x < 0 ? -std::numbers::pi / 2 : std::numbers::pi / 2;
  } else if (x != 0) {
    theta = x < 0 ? -std::numbers::pi / 4 : std::numbers::pi / 4;
  }
  const double s = std::sqrt(complexMagnitude(r, x));
  return {s * std::cos(theta), s * std::sin(theta)};
}

namespace {

struct Packed {
  const double* zr;
  const double* zi;
  double* ur;
  double* ui;
  PackedRows rows;
  int at(int i, int j) const { return rows.at(i, j); }
};

using Lanes = double __attribute__((vector_size(16)));
using Four = double __attribute__((vector_size(32)));
using Eight = double __attribute__((vector_size(64)));

// Through memory, not by value: a 4- or 8-lane vector passed by value would
// take another calling convention in code built without AVX or AVX-512.
template <typename V>
[[gnu::always_inline]] inline void loadInto(V& v, const double* from) {
  __builtin_memcpy(&v, from, sizeof v);
}

template <typename V>
inline constexpr int lanesOf = static_cast<int>(sizeof(V) / sizeof(double));
template <>
inline constexpr int lanesOf<double> = 1;

// dst[j] -= src[j] * (r + i s) for j in [from, to], complex: two entries an
// instruction, each lane the scalar operations in their order.
[[gnu::always_inline]] inline void subtractScaled(double* dstRe, double* dstIm, const double* srcRe,
                                                  const double* srcIm, double r, double s, int from, int to) {
  int j = from;
  for (; j + 1 <= to; j += 2) {
    Lanes p;
    Lanes q;
    Lanes a;
    Lanes b;
    loadInto(p, srcRe + j);
    loadInto(q, srcIm + j);
    loadInto(a, dstRe + j);
    loadInto(b, dstIm + j);
    a = a - (p * r - q * s);
    b = b - (p * s + q * r);
    __builtin_memcpy(dstRe + j, &a, sizeof a);
    __builtin_memcpy(dstIm + j, &b, sizeof b);
  }
  for (; j <= to; ++j) {
    const double p = srcRe[j];
    const double q = srcIm[j];
    dstRe[j] = dstRe[j] - (p * r - q * s);
    dstIm[j] = dstIm[j] - (p * s + q * r);
  }
}

// (re + j im) / (c + j d) in place, as complexDivide: both quotients in one
// instruction, each lane the division complexDivide does, and the same error
// for the same operands (both parts share the divisor, so a zero raises
// before either quotient, and either quotient not finite raises the same).
[[gnu::always_inline]] inline void divideByPivot(double& re, double& im, const double* ur, const double* ui, int pivot,
                                                 int site) {
  const double c = ur[pivot];
  const double d = ui[pivot];
  const double divisor = c * c + d * d;
  if (divisor == 0.0) throw core::RuntimeError(core::errc::divisionByZero, site);
  const Lanes q = Lanes{re * c + im * d, im * c - re * d} / divisor;
  if (!std::isfinite(q[0]) || !std::isfinite(q[1])) throw core::RuntimeError(core::errc::overflow, site);
  re = q[0];
  im = q[1];
}

// Z(i, j) less U(k, i)*U(k, j) in increasing k < i; the diagonal's product
// is the square, as its own formula.
template <bool diagonal>
[[gnu::always_inline]] inline Complex reducedEntry(const Packed& m, int i, int j) {
  const int entry = m.at(i, j);
  double re = m.zr[entry];
  double im = m.zi[entry];
  for (int k = 1; k < i; ++k) {
    const double r = m.ur[m.at(k, i)];
    const double s = m.ui[m.at(k, i)];
    if constexpr (diagonal) {
      re = re - (r * r - s * s);
      im = im - 2 * r * s;
    } else {
      const double p = m.ur[m.at(k, j)];
      const double q = m.ui[m.at(k, j)];
      re = re - (p * r - q * s);
      im = im - (p * s + q * r);
    }
  }
  return {re, im};
}

// Entry (i, j) of U, i < j: the reduced Z(i, j) over U(i, i).
[[gnu::always_inline]] inline void factorizeEntry(const Packed& m, int i, int j) {
  const Complex reduced = reducedEntry<false>(m, i, j);
  double re = reduced.re;
  double im = reduced.im;
  divideByPivot(re, im, m.ur, m.ui, m.at(i, i), i == 1 ? site::firstRowDivide : site::rowDivide);
  m.ur[m.at(i, j)] = re;
  m.ui[m.at(i, j)] = im;
}

// re[j] + j im[j] over c + jd for j in [from, to], a vector of V's entries an
// instruction, then two, then one (each lane the division divideByPivot
// does), with its errors: every entry has the same divisor, and every quotient
// not finite raises the same. A quotient times zero is zero when it is finite
// and NaN when not, so one sum of them tells whether all were.
template <typename V>
[[gnu::always_inline]] inline int divideBlocks(double* re, double* im, double c, double d, double divisor, int j,
                                               int to, double& zero) {
  constexpr int width = lanesOf<V>;
  V zeros{};
  for (; j + width - 1 <= to; j += width) {
    V a;
    V b;
    loadInto(a, re + j);
    loadInto(b, im + j);
    const V qr = (a * c + b * d) / divisor;
    const V qi = (b * c - a * d) / divisor;
    zeros = zeros + (qr * 0 + qi * 0);
    __builtin_memcpy(re + j, &qr, sizeof(V));
    __builtin_memcpy(im + j, &qi, sizeof(V));
  }
  if constexpr (width == 1) {
    zero = zero + zeros;
  } else {
    for (int l = 0; l < width; ++l) zero = zero + zeros[l];
  }
  return j;
}

template <typename V>
[[gnu::always_inline]] inline void divideRow(double* re, double* im, double c, double d, int from, int to, int site) {
  if (from > to) return;
  const double divisor = c * c + d * d;
  if (divisor == 0.0) throw core::RuntimeError(core::errc::divisionByZero, site);
  double zero = 0;
  int j = divideBlocks<V>(re, im, c, d, divisor, from, to, zero);
  constexpr bool wide = sizeof(V) > sizeof(Lanes);
  if constexpr (wide) j = divideBlocks<Lanes>(re, im, c, d, divisor, j, to, zero);
  divideBlocks<double>(re, im, c, d, divisor, j, to, zero);
  if (zero != 0) throw core::RuntimeError(core::errc::overflow, site);
}

// Entries j on of row i of U before the division, `vectors` vectors of them at
// a time held in registers over the whole k loop; each entry takes its
// products in increasing k. Returns the first entry not done.
template <typename V, int vectors>
[[gnu::always_inline]] inline int heldBlocks(const Packed& m, int i, int n, int j, double* rowRe, double* rowIm,
                                             const double* zRowRe, const double* zRowIm) {
  constexpr int width = lanesOf<V>;
  constexpr int block = width * vectors;
  for (; j + block - 1 <= n; j += block) {
    V re[vectors];
    V im[vectors];
    for (int v = 0; v < vectors; ++v) {
      loadInto(re[v], zRowRe + j + v * width);
      loadInto(im[v], zRowIm + j + v * width);
    }
    for (int k = 1; k < i; ++k) {
      const double* kRe = m.ur + m.at(k, 0);
      const double* kIm = m.ui + m.at(k, 0);
      const double r = kRe[i];
      const double s = kIm[i];
      for (int v = 0; v < vectors; ++v) {
        V p;
        V q;
        loadInto(p, kRe + j + v * width);
        loadInto(q, kIm + j + v * width);
        re[v] = re[v] - (p * r - q * s);
        im[v] = im[v] - (p * s + q * r);
      }
    }
    for (int v = 0; v < vectors; ++v) {
      __builtin_memcpy(rowRe + j + v * width, &re[v], sizeof(V));
      __builtin_memcpy(rowIm + j + v * width, &im[v], sizeof(V));
    }
  }
  return j;
}

// `lanes`: the widest vectors the caller's target has, 2, 4 or 8.
template <int lanes>
[[gnu::always_inline]] inline void factorizeRow(const Packed& m, int n, int i) {
  const int diagonal = m.at(i, i);
  const Complex reduced = reducedEntry<true>(m, i, i);
  const Complex root = complexSquareRoot(reduced.re, reduced.im);
  m.ur[diagonal] = root.re;
  m.ui[diagonal] = root.im;
  // Row i of U in blocks held over the whole k loop, the widest first (eight
  // entries, then four, two and one); each entry takes its products in
  // increasing k, as the factorization requires.
  double* rowRe = m.ur + m.at(i, 0);
  double* rowIm = m.ui + m.at(i, 0);
  const double* zRowRe = m.zr + m.at(i, 0);
  const double* zRowIm = m.zi + m.at(i, 0);
  int j = i + 1;
  if constexpr (lanes == 8) {
    j = heldBlocks<Eight, 1>(m, i, n, j, rowRe, rowIm, zRowRe, zRowIm);
    j = heldBlocks<Four, 1>(m, i, n, j, rowRe, rowIm, zRowRe, zRowIm);
  } else if constexpr (lanes == 4) {
    j = heldBlocks<Four, 2>(m, i, n, j, rowRe, rowIm, zRowRe, zRowIm);
    j = heldBlocks<Four, 1>(m, i, n, j, rowRe, rowIm, zRowRe, zRowIm);
  } else {
    j = heldBlocks<Lanes, 2>(m, i, n, j, rowRe, rowIm, zRowRe, zRowIm);
  }
  j = heldBlocks<Lanes, 1>(m, i, n, j, rowRe, rowIm, zRowRe, zRowIm);
  heldBlocks<double, 1>(m, i, n, j, rowRe, rowIm, zRowRe, zRowIm);
  using Widest = std::conditional_t<lanes == 8, Eight, std::conditional_t<lanes == 4, Four, Lanes>>;
  divideRow<Widest>(rowRe, rowIm, root.re, root.im, i + 1, n, i == 1 ? site::firstRowDivide : site::rowDivide);
}

void factorRowsTwo(const Packed& m, int n, int fromRow) {
  for (int i = fromRow; i <= n; ++i) factorizeRow<2>(m, n, i);
}
#if defined(__x86_64__)
[[gnu::target("avx2")]] void factorRowsFour(const Packed& m, int n, int fromRow) {
  for (int i = fromRow; i <= n; ++i) factorizeRow<4>(m, n, i);
}
[[gnu::target("avx512f")]] void factorRowsEight(const Packed& m, int n, int fromRow) {
  for (int i = fromRow; i <= n; ++i) factorizeRow<8>(m, n, i);
}
#endif

void factorRows(const Packed& m, int n, int fromRow, int lanes) {
#if defined(__x86_64__)
  if (lanes == 8) return factorRowsEight(m, n, fromRow);
  if (lanes == 4) return factorRowsFour(m, n, fromRow);
#endif
  factorRowsTwo(m, n, fromRow);
}

void factorize(const ImpedanceMatrix& z, ImpedanceMatrix& u, int elementCount, int fromRow,
               const ElementFlags& changedColumns, int lanes) {
  const int n = elementCount;
  const Packed m{z.zReal.data(), z.zImag.data(), u.zReal.data(), u.zImag.data(), PackedRows(n)};
  for (int i = 1; i < fromRow; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      if (changedColumns[j]) factorizeEntry(m, i, j);
    }
  }
  factorRows(m, n, fromRow, lanes);
}

}  // namespace

void factorizeMatrix(const ImpedanceMatrix& z, ImpedanceMatrix& u, int elementCount, int fromRow,
                     const ElementFlags& changedColumns, int lanes) {
  requireLaneWidth(lanes, "factorization");
  factorize(z, u, elementCount, fromRow, changedColumns, lanes);
}

void factorizeMatrix(const ImpedanceMatrix& z, ImpedanceMatrix& u, int elementCount, int fromRow,
                     const ElementFlags& changedColumns) {
  factorize(z, u, elementCount, fromRow, changedColumns, widestLanes());
}

void solveFactorized(const ImpedanceMatrix& u, int elementCount, ElementValues& currentReal,
                     ElementValues& currentImag) {
  const int n = elementCount;
  const double* zr = u.zReal.data();
  const double* zi = u.zImag.data();
  double* ir = currentReal.data();
  double* ii = currentImag.data();
  const PackedRows rows(n);
  const auto at = [&rows](int i, int j) { return rows.at(i, j); };

  // U^T * y = V, y in place of the currents. Each y(k) is subtracted from the
  // later entries as soon as it is known; every entry still takes its products
  // in increasing k.
  for (int k = 1; k <= n; ++k) {
    divideByPivot(ir[k], ii[k], zr, zi, at(k, k), site::forwardDivide);
    const double yr = ir[k];
    const double yi = ii[k];
    subtractScaled(ir, ii, zr + at(k, 0), zi + at(k, 0), yr, yi, k + 1, n);
  }

  // U * I = y.
  divideByPivot(ir[n], ii[n], zr, zi, n * (n + 1) / 2, site::backDivide);
  for (int t = 1; t <= n - 1; ++t) {
    const int i = n - t;
    double re = ir[i];
    double im = ii[i];
    for (int j = i + 1; j <= n; ++j) {
      const double p = zr[at(i, j)];
      const double q = zi[at(i, j)];
      re = re - (p * ir[j] - q * ii[j]);
      im = im - (p * ii[j] + q * ir[j]);
    }
    divideByPivot(re, im, zr, zi, at(i, i), site::backDivide);
    ir[i] = re;
    ii[i] = im;
  }

  for (int e = 1; e <= n; ++e) {
    core::checkFinite(ir[e], site::solutionResult);
    core::checkFinite(ii[e], site::solutionResult);
  }
}

void solveCurrents(ImpedanceMatrix& matrix, int elementCount, ElementValues& currentReal, ElementValues& currentImag) {
  factorizeMatrix(matrix, matrix, elementCount, 1, ElementFlags{});
  solveFactorized(matrix, elementCount, currentReal, currentImag);
}

}  // namespace lobecad::engine
