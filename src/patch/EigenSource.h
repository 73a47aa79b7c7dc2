// Where the eigenstructure of a valence lives: the committed tables, or
// data computed on first use of a valence beyond them, published once and
// then read by every thread without a lock.
#ifndef QELSUBD_PATCH_EIGEN_SOURCE_H
#define QELSUBD_PATCH_EIGEN_SOURCE_H

#include <vector>

#include "base/Limits.h"
#include "patch/EigenBudget.h"
#include "patch/EigenPowers.h"
#include "patch/EigenTables.h"

namespace qelsubd {

/// One interior valence N, K = 2N+8.
struct InteriorEigenView {
    const double* eigenvalues = nullptr;  // K
    const double* inverse = nullptr;      // V^-1, K x K, row-major
    const double* blocks[3] = {};         // x_0, x_1, x_2, K x 16 each
    EigenPowerRows powers;
    JordanPair jordan;  // valence 2 only
};

/// Face position k of a boundary valence: its rows of V^-1 beside the ring
/// and its coefficient blocks.
struct BoundaryFaceView {
    const double* e = nullptr;
    const double* blocks[3] = {};
};

/// One boundary valence n: V^-1 = [[U, 0], [E_k, W]], W = W6 for k = 0
/// (W5 for n = 2) and W7 otherwise.
struct BoundaryEigenView {
    const double* eigenvalues = nullptr;
    const double* u = nullptr;
    const double* w6 = nullptr;
    const double* w7 = nullptr;
    std::vector<BoundaryFaceView> faces;  // k < n >> 1
    EigenPowerRows powers;
};

/// Null for N outside 2..kMaxValence, where the computed decomposition
/// missed its checks, or where the eigenstructure budget had no room for
/// it (`why`, when given, then says so; a later call tries again). A failed
/// allocation while computing escapes and leaves nothing stored.
const InteriorEigenView* interiorEigen(int N, EigenRefusal* why = nullptr);
/// The same for boundary valence n.
const BoundaryEigenView* boundaryEigen(int n, EigenRefusal* why = nullptr);

}  // namespace qelsubd

#endif
