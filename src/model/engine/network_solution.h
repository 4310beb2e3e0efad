#pragma once
// Solution of Z*I = V for the element currents by the complex symmetric
// square-root factorization Z = U^T*U, in place in the packed triangle, with no
// pivoting.
#include <array>

#include "engine/geometry.h"
#include "engine/impedance_matrix.h"
#include "engine/numeric.h"

namespace lobecad::engine {

using ElementValues = std::array<double, maxElements + 1>;

// A square root of R + jX whose square gives R + jX back: the angle is half the
// arctangent of X/R, moved by a half turn when R < 0 (and a quarter turn on
// the imaginary axis) so that the root stays the principal one.
Complex complexSquareRoot(double r, double x);

using ElementFlags = std::array<bool, maxElements + 1>;

// U from Z (u may be z itself, then Z is overwritten). Rows fromRow to N are
// computed in full; the rows above keep the U they hold except in the columns
// marked in changedColumns. Z having changed only in the rows and columns of
// elements at or after fromRow or marked, that U is the one a factorization
// from scratch gives, bit for bit. A zero pivot raises error 11.
void factorizeMatrix(const ImpedanceMatrix& z, ImpedanceMatrix& u, int elementCount, int fromRow,
                     const ElementFlags& changedColumns);
// The same with its row updates at one of machineLaneWidths' widths: every
// width gives the same bits.
void factorizeMatrix(const ImpedanceMatrix& z, ImpedanceMatrix& u, int elementCount, int fromRow,
                     const ElementFlags& changedColumns, int lanes);

// The currents for V + j0 given on entry, from U^T*U*I = V.
void solveFactorized(const ImpedanceMatrix& u, int elementCount, ElementValues& currentReal,
                     ElementValues& currentImag);

// On entry the matrix holds Z and the currents hold V + j0; on exit the matrix
// holds U and the currents hold I. A zero pivot raises error 11.
void solveCurrents(ImpedanceMatrix& matrix, int elementCount, ElementValues& currentReal, ElementValues& currentImag);

}  // namespace lobecad::engine
