/*
 * Checks the packed impedance matrix solver against an independent dense one, and the
 * factorization against itself at different vector widths. unpack mirrors the packed upper
 * triangle into a full matrix, solvePivoted solves that, and expectAgreesWithPivotedSolver runs
 * solveCurrents on the same system and compares the currents. The packed side counts elements from
 * 1 and the dense side from 0, so each crossing between them shifts the index by one. The random
 * tests use fixed seeds, so a failing trial can be run again.
 */
#include "engine/network_solution.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <complex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/runtime_error.h"
#include "engine/analysis.h"
#include "engine/engine_sites.h"
#include "engine/impedance_matrix.h"
#include "engine/vector_lanes.h"
#include "engine_test_support.h"

namespace lobecad::engine {
namespace {

using Matrix = std::vector<std::vector<std::complex<double>>>;

// Gaussian elimination with partial pivoting, independent of the packed solver.
std::vector<std::complex<double>> solvePivoted(Matrix a, std::vector<std::complex<double>> b) {
  const std::size_t n = b.size();
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < n; ++r) {
      // Taking the largest entry of the column keeps the factors below at magnitude 1 or less,
      // which limits the growth of rounding errors. It also gets past a zero on the diagonal as
      // long as the column holds a nonzero entry.
      if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
    }
    std::swap(a[col], a[pivot]);
    std::swap(b[col], b[pivot]);
    for (std::size_t r = col + 1; r < n; ++r) {
      const std::complex<double> factor = a[r][col] / a[col][col];
      for (std::size_t c = col; c < n; ++c) a[r][c] -= factor * a[col][c];
      b[r] -= factor * b[col];
    }
  }
  std::vector<std::complex<double>> x(n);
  // r is unsigned, so the test comes before the decrement: the body sees n - 1 down to 0, where a
  // condition r >= 0 would never end the loop.
  for (std::size_t r = n; r-- > 0;) {
    std::complex<double> sum = b[r];
    for (std::size_t c = r + 1; c < n; ++c) sum -= a[r][c] * x[c];
    x[r] = sum / a[r][r];
  }
  return x;
}

Matrix unpack(const ImpedanceMatrix& packed, int n) {
  Matrix full(n, std::vector<std::complex<double>>(n));
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) {
      const int index = packedIndex(i, j, n);
      full[i - 1][j - 1] = full[j - 1][i - 1] = {packed.zReal[index], packed.zImag[index]};
    }
  }
  return full;
}

// Solves the packed system for 1 V on element 2 and compares with the pivoted
// solver, relative to the largest current.
void expectAgreesWithPivotedSolver(ImpedanceMatrix matrix, int n, const std::string& label) {
  const Matrix full = unpack(matrix, n);
  std::vector<std::complex<double>> v(n);
  // Index 1 here and re[2] below are the same element.
  v[1] = 1;
  const std::vector<std::complex<double>> expected = solvePivoted(full, v);

  ElementValues re{};
  ElementValues im{};
  re[2] = 1;
  solveCurrents(matrix, n, re, im);
  double largest = 0;
  for (const auto& c : expected) largest = std::max(largest, std::abs(c));
  for (int e = 1; e <= n; ++e) {
    // The bound scales with the largest current, not with each one, because a small current left
    // by cancellation carries the absolute error of the large terms.
    EXPECT_LT(std::abs(std::complex<double>(re[e], im[e]) - expected[e - 1]), 1e-12 * largest)
        << label << " element " << e;
  }
}

TEST(SolveCurrents, AgreesWithAPivotedSolverOnRandomDesigns) {
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> halfLength(0.20, 0.27);
  std::uniform_real_distribution<double> gap(0.05, 0.35);
  std::uniform_real_distribution<double> radius(0.001, 0.02);
  std::uniform_real_distribution<double> frequency(7, 30);
  for (int trial = 0; trial < 60; ++trial) {
    // Sizes run from 2 to maxElements and start again: with a maximum of 20, trial 18 has 20
    // elements and trial 19 has 2.
    const int n = 2 + trial % (maxElements - 1);
    const double f = frequency(random);
    const double wavelength = 298.73729 / f;
    ElementGeometry g;
    for (int e = 1; e <= n; ++e) {
      g.halfLength[e] = halfLength(random) * wavelength;
      g.radius[e] = radius(random);
      // Each element sits at least 0.05 wavelength beyond the one before, so no two coincide.
      g.position[e] = e == 1 ? 0 : g.position[e - 1] + gap(random) * wavelength;
    }
    const double k = waveNumber(f);
    ImpedanceMatrix matrix;
    fillImpedanceMatrix(g, n, k, elementPhases(g, n, k), matrix);
    expectAgreesWithPivotedSolver(matrix, n, "trial " + std::to_string(trial) + ", N " + std::to_string(n));
  }
}

// Every vector width of the row updates gives U to the bit, whole or from a
// later row on, and the same error where a pivot is zero.
TEST(FactorizeMatrix, EveryVectorWidthGivesTheSameBitsAndErrors) {
  std::mt19937_64 random(20261226);
  const auto unit = [&random] { return static_cast<double>(random() >> 11) * 0x1p-53; };
  // Reduces a factorization to one string, either the bits of U or the error code and site, so a
  // single comparison covers success and failure alike. Each run gets its own copy of z to write
  // into.
  const auto outcome = [](const ImpedanceMatrix& z, int n, int fromRow, const ElementFlags& columns, int lanes) {
    ImpedanceMatrix u = z;  // the rows above fromRow as a previous factorization left them
    try {
      factorizeMatrix(z, u, n, fromRow, columns, lanes);
    } catch (const core::RuntimeError& e) {
      return "error " + std::to_string(static_cast<int>(e.code())) + " at " + std::to_string(e.site());
    }
    std::string bits;
    for (int at = 1; at <= n * (n + 1) / 2; ++at) {
      // Bits are compared instead of values: 0.0 == -0.0 would hide a difference, and a NaN would
      // not equal itself.
      bits += std::to_string(std::bit_cast<std::uint64_t>(u.zReal[at])) + ' ' +
              std::to_string(std::bit_cast<std::uint64_t>(u.zImag[at])) + ' ';
    }
    return bits;
  };
  for (int trial = 0; trial < 120; ++trial) {
    const int n = 2 + trial % (maxElements - 1);
    ImpedanceMatrix z;
    for (int at = 1; at <= n * (n + 1) / 2; ++at) {
      z.zReal[at] = 100 * unit() - 50;
      z.zImag[at] = 100 * unit() - 50;
    }
    // One matrix in eight has a zero where a pivot will fall.
    if (trial % 8 == 3) z.zReal[1] = z.zImag[1] = 0;
    const int fromRow = trial % 3 == 0 ? 1 + static_cast<int>(random() % static_cast<unsigned>(n)) : 1;
    ElementFlags columns{};
    for (int e = fromRow; e <= n; ++e) columns[e] = random() % 2 == 0;
    const std::string two = outcome(z, n, fromRow, columns, 2);
    for (int lanes : machineLaneWidths()) {
      EXPECT_EQ(outcome(z, n, fromRow, columns, lanes), two) << "trial " << trial << ", " << lanes << " lanes";
    }
  }
}

TEST(SolveCurrents, SolvesPivotsWithNegativeOrZeroRealParts) {
  struct Case {
    std::complex<double> z11, z12, z22;
  };
  // The second pivot is z22 - z12 * z12 / z11. In the first case 9 / (2 + j) = 3.6 - j1.8, and 1
  // minus that is -2.6 + j1.8.
  const Case cases[] = {
      {{2, 1}, {3, 0}, {1, 0}},    // second pivot -2.6 + j1.8: R < 0
      {{-4, 2}, {1, 1}, {5, -3}},  // first pivot R < 0
      {{0, 3}, {1, -1}, {2, 2}},   // first pivot on the imaginary axis
  };
  for (const Case& c : cases) {
    ImpedanceMatrix matrix;
    const std::pair<int, std::complex<double>> entries[] = {{1, c.z11}, {2, c.z12}, {3, c.z22}};
    for (const auto& [index, z] : entries) {
      matrix.zReal[index] = z.real();
      matrix.zImag[index] = z.imag();
    }
    expectAgreesWithPivotedSolver(matrix, 2, "z11 " + std::to_string(c.z11.real()));
  }
}

// The principal root has a real part of zero or more and takes the sign of x for its imaginary
// part: -3 + j4 gives 1 + j2 and -3 - j4 gives 1 - j2. On the negative real axis the positive
// imaginary root is expected, so -4 gives j2.
TEST(ComplexSquareRoot, GivesThePrincipalRootInEveryHalfPlane) {
  struct Case {
    double r, x, rootR, rootX;
  };
  for (const Case c : {Case{4, 0, 2, 0}, Case{3, 4, 2, 1}, Case{3, -4, 2, -1}, Case{0, 2, 1, 1}, Case{0, -2, 1, -1},
                       Case{-4, 0, 0, 2}, Case{-3, 4, 1, 2}, Case{-3, -4, 1, -2}, Case{0, 0, 0, 0}}) {
    const Complex root = complexSquareRoot(c.r, c.x);
    EXPECT_NEAR(root.re, c.rootR, 1e-15) << c.r << " " << c.x;
    EXPECT_NEAR(root.im, c.rootX, 1e-15) << c.r << " " << c.x;
  }
}

// The matrix has determinant -1, so the system has a solution and solvePivoted would find it by
// exchanging rows. The packed solver is held to raising an error at the first row instead.
TEST(SolveCurrents, ZeroPivotIsDivisionByZero) {
  ImpedanceMatrix matrix;
  matrix.zReal[2] = 1;  // Z(1,1) = 0, Z(1,2) = 1
  matrix.zReal[3] = 1;
  ElementValues re{};
  ElementValues im{};
  re[2] = 1;
  EXPECT_TRUE(
      testing::raises([&] { solveCurrents(matrix, 2, re, im); }, core::errc::divisionByZero, site::firstRowDivide));
}

}  // namespace
}  // namespace lobecad::engine
