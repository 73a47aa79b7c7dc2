// Eigenstructures of vertices that stay put (sharp corners), computed on
// first use of a valence and published as the computed smooth valences
// are. Every configuration is one whole matrix: eigenvalues, V^-1 and the
// coefficient blocks, with at most one Jordan chain and one complex pair.
#ifndef QELSUBD_PATCH_CORNER_EIGEN_SOURCE_H
#define QELSUBD_PATCH_CORNER_EIGEN_SOURCE_H

#include "base/Limits.h"
#include "patch/EigenBudget.h"
#include "patch/EigenPowers.h"
#include "patch/EigenTables.h"

namespace qelsubd {

/// One configuration, K coefficients.
struct CornerEigenView {
    const double* eigenvalues = nullptr;  // K, descending
    const double* inverse = nullptr;      // V^-1, K x K, row-major
    const double* blocks[3] = {};         // x_0, x_1, x_2, K x 16 each
    int K = 0;
    EigenPowerRows powers;
    JordanPair jordan;  // the 1/2 of an odd boundary valence
    // A dart's complex pair: the rotation block at (rotation, rotation+1)
    // turns by rotationAngle per level.
    int rotation = -1;
    double rotationAngle = 0.0;
    // A dart keeps a tangent plane: the corner's derivatives turn to it.
    bool limitTangents = false;
};

/// Interior valence N = 2..kMaxCornerValence; null outside, where the
/// computation missed its checks, or where the eigenstructure budget had
/// no room for it (as for the smooth valences, see EigenSource.h).
const CornerEigenView* interiorCornerEigen(int N, EigenRefusal* why = nullptr);

/// Boundary valence n = 3..kMaxCornerValence, face position
/// k < max(1, n >> 1) (positions beyond are placed by reflection, as for a
/// smooth boundary); null otherwise, or as above.
const CornerEigenView* boundaryCornerEigen(int n, int k, EigenRefusal* why = nullptr);

/// A dart cut open along its sharp edge: boundary valence n = 3 ..
/// kMaxDartValence + 1, face positions as above; null otherwise, or as
/// above.
const CornerEigenView* boundaryDartEigen(int n, int k, EigenRefusal* why = nullptr);

}  // namespace qelsubd

#endif
