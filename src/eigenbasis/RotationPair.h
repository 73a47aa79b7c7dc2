// A simple complex pair of eigenvalues r e^(+-i theta), kept real: the
// block [a b; -b a] of J on two columns of V, the real and imaginary parts
// of the eigenvector of a + ib. Its n-th power is r^n times the rotation
// by n theta, so the eigenbasis functions and their sums stay real.
#ifndef QELSUBD_EIGENBASIS_ROTATION_PAIR_H
#define QELSUBD_EIGENBASIS_ROTATION_PAIR_H

#include <complex>

#include "eigenbasis/Real.h"

namespace qelsubd::tables {

struct RotationPair {
    int index = -1;  // the block is on columns (index, index + 1)
    Real modulus = 0;
    Real angle = 0;  // of a + ib, in (0, pi)
};

RotationPair rotationPairOf(std::complex<Real> lambda, int index);

/// Columns (column, column + 1) of V for lambda (imaginary part > 0), the
/// direction in the complex eigenspace picked by a fixed vector, so it does
/// not depend on the solver. Throws where the eigenspace is not one complex
/// dimension.
void pairVectors(const Matrix& A, std::complex<Real> lambda, int column, Matrix& V);

/// Writes the block of `pair` into J.
void setRotationBlock(const RotationPair& pair, Matrix& J);

/// The row (y0, y1) with (y0, y1) (B - mu I) = (z0, z1), B the block: a
/// rotation's part of an outer row of V in the outer block's eigenbasis.
void solveRotationRow(const RotationPair& pair, Real mu, Real z0, Real z1, Real& y0, Real& y1);

}  // namespace qelsubd::tables

#endif
