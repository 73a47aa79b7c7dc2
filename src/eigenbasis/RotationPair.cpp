#include "eigenbasis/RotationPair.h"

#include <cmath>
#include <stdexcept>

#include "eigenbasis/Eigenstructure.h"

namespace qelsubd::tables {

RotationPair rotationPairOf(std::complex<Real> lambda, int index) {
    if (!(lambda.imag() > 0)) throw std::logic_error("a pair is given by its upper value");
    return {index, std::abs(lambda), std::arg(lambda)};
}

void pairVectors(const Matrix& A, std::complex<Real> lambda, int column, Matrix& V) {
    // A x = a x - b y and A y = b x + a y, as one real system of twice the
    // size; its null space is x + iy times every complex number.
    const int K = static_cast<int>(A.rows());
    const Real a = lambda.real();
    const Real b = lambda.imag();
    const Matrix I = Matrix::Identity(K, K);
    Matrix M(2 * K, 2 * K);
    M << A - a * I, b * I, -b * I, A - a * I;
    const Matrix N = nullSpace(M);
    if (N.cols() != 2) throw std::runtime_error("complex eigenvalue is not simple");
    const Vector xy = canonicalBasis(N).col(0);
    V.col(column) = xy.head(K);
    V.col(column + 1) = xy.tail(K);
}

void setRotationBlock(const RotationPair& pair, Matrix& J) {
    const int m = pair.index;
    const Real a = pair.modulus * std::cos(pair.angle);
    const Real b = pair.modulus * std::sin(pair.angle);
    J(m, m) = a;
    J(m, m + 1) = b;
    J(m + 1, m) = -b;
    J(m + 1, m + 1) = a;
}

void solveRotationRow(const RotationPair& pair, Real mu, Real z0, Real z1, Real& y0, Real& y1) {
    const Real p = pair.modulus * std::cos(pair.angle) - mu;
    const Real b = pair.modulus * std::sin(pair.angle);
    const Real det = p * p + b * b;
    y0 = (z0 * p + z1 * b) / det;
    y1 = (z1 * p - z0 * b) / det;
}

}  // namespace qelsubd::tables
