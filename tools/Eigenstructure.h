// A = V J V^-1 for a block lower triangular subdivision matrix
//
//   A = [ S  0 ]   S: ring block, W: outer block.
//       [ T  W ]
//
// Outer eigenvectors are [0; q] with W q = mu q. A ring eigenvector r
// extends to [r; x] with (lambda - W) x = T r. A double ring eigenvalue
// with a single eigenvector gives the chain A v(m+1) = lambda v(m+1) + v(m).
#ifndef QELSUBD_TOOLS_EIGENSTRUCTURE_H
#define QELSUBD_TOOLS_EIGENSTRUCTURE_H

#include <vector>

#include "Real.h"

namespace qelsubd::tables {

/// Eigenvectors (columns) of one diagonal block, eigenvalues in order.
struct BlockEigen {
    std::vector<Real> values;
    Matrix vectors;
    std::vector<int> jordan;    // m of each chain (m, m+1)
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
    int sharedEigenvalues = 0;  // ring eigenvectors at an outer eigenvalue
};

Decomposition decomposeBlocks(const Matrix& A, const BlockEigen& ring, const BlockEigen& outer);

/// Reorders eigen indices: new index i is old index order[i].
Decomposition permute(const Decomposition& d, const std::vector<int>& order);

}  // namespace qelsubd::tables

#endif
