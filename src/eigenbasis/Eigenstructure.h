// A = V J V^-1 for a block lower triangular subdivision matrix
//
//   A = [ S  0 ]   S: ring block, W: outer block.
//       [ T  W ]
//
// Outer eigenvectors are [0; q] with W q = mu q. A ring eigenvector r
// extends to [r; x] with (lambda - W) x = T r. A double ring eigenvalue
// with a single eigenvector gives the chain A v(m+1) = lambda v(m+1) + v(m).
#ifndef QELSUBD_EIGENBASIS_EIGENSTRUCTURE_H
#define QELSUBD_EIGENBASIS_EIGENSTRUCTURE_H

#include <vector>

#include "eigenbasis/Real.h"
#include "eigenbasis/RotationPair.h"

namespace qelsubd::tables {

/// Eigenvectors (columns) of one diagonal block, eigenvalues in order (a
/// complex pair as its modulus, twice).
struct BlockEigen {
    std::vector<Real> values;
    Matrix vectors;
    std::vector<int> jordan;  // m of each chain (m, m+1)
    std::vector<RotationPair> rotations;
    Real largestImaginary = 0;  // of the solver's eigenvalues, before clustering
};

/// Ring block: eigenvalues descending (they are real for Catmull-Clark),
/// the eigenvector of 1 scaled to all ones.
BlockEigen decomposeRing(const Matrix& S);

/// Outer block with known eigenvalues, in the given order.
BlockEigen decomposeOuter(const Matrix& W, const std::vector<Real>& order);

/// The full decomposition in block order (ring columns first).
struct Decomposition {
    std::vector<Real> values;
    Matrix V;
    Matrix Vinv;
    Matrix J;
    std::vector<RotationPair> rotations;
    int sharedEigenvalues = 0;  // ring eigenvectors at an outer eigenvalue
};

/// ringInverse, when given, is the inverse of ring.vectors: the blocks of
/// one ring share it.
Decomposition decomposeBlocks(const Matrix& A, const BlockEigen& ring, const BlockEigen& outer,
                              const Matrix* ringInverse = nullptr);

/// The basis of span(N) (orthonormal columns) that projections of fixed
/// pseudo-random vectors pick: independent of how N was found.
Matrix canonicalBasis(const Matrix& N);

/// Orthonormal basis of the null space of M, by rank-revealing QR.
Matrix nullSpace(const Matrix& M);

/// Exact values where a computed eigenvalue is one of 0, 1, 1/2, 1/4, ...
Real snapDyadic(Real value);

/// Eigenvalues closer than this belong to one cluster: a defective double
/// eigenvalue splits by about sqrt(machine epsilon) in a general solver.
constexpr Real kClusterTolerance = 1e-6L;

/// A = V J V^-1 of a small matrix as a whole, given its eigenvalues with
/// their multiplicities (exact values). An eigenvalue may have one Jordan
/// chain of length 2, also where a ring eigenvector couples to an outer
/// one. Order: descending; within an eigenvalue its plain eigenvectors,
/// then the chain (eigenvector, then the vector A maps to lambda times
/// itself plus the eigenvector). The eigenvector of 1 is all ones.
Decomposition decomposeWhole(const Matrix& A, std::vector<Real> values);

/// Whether a matrix may have simple complex pairs of eigenvalues.
enum class ComplexPairs { Refused, Kept };

/// decomposeWhole of A with the spectrum its solver finds, from a single
/// run: real eigenvalues clustered, averaged and snapped to exact dyadic
/// values where they are ones, and each simple complex pair (where kept)
/// placed by its modulus. Throws on a complex eigenvalue it refuses.
Decomposition decomposeWhole(const Matrix& A, ComplexPairs pairs);

/// Reorders eigen indices: new index i is old index order[i].
Decomposition permute(const Decomposition& d, const std::vector<int>& order);

}  // namespace qelsubd::tables

#endif
