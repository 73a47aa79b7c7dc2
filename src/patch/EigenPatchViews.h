// Table views of one interior or boundary configuration, shared by the
// eigenbasis sum and the sub-patch nets.
#ifndef QELSUBD_PATCH_EIGEN_PATCH_VIEWS_H
#define QELSUBD_PATCH_EIGEN_PATCH_VIEWS_H

#include <array>
#include <cstddef>

#include "patch/EigenPatchSum.h"
#include "patch/EigenPowers.h"
#include "patch/EigenTables.h"

namespace qelsubd {

/// Interior valence N (3..kMaxInteriorValence), K = 2N+8. The ring block is
/// diagonalizable, so there is no Jordan term.
template <std::size_t D>
EigenPatch<D> interiorEigenPatch(int N, const std::array<float, D>* coeffs) {
    const int32_t* offsets = interiorEigenOffsets + (N - kMinInteriorValence) * 5;
    EigenPatch<D> patch;
    patch.eigenvalues = interiorEigenData + offsets[0];
    for (int b = 0; b < 3; ++b) patch.blocks[b] = interiorEigenData + offsets[2 + b];
    patch.coeffs = coeffs;
    patch.K = 2 * N + 8;
    patch.powers = interiorEigenPowers(N);
    return patch;
}

/// Boundary valence n (2..kMaxBoundaryValence), face position k < n >> 1,
/// K coefficients.
template <std::size_t D>
EigenPatch<D> boundaryEigenPatch(int n, int k, const std::array<float, D>* coeffs, int K) {
    const BoundaryEigenRecord& record = boundaryEigenIndex[n - 2];
    EigenPatch<D> patch;
    patch.eigenvalues = boundaryEigenData + record.eigenvalues;
    patch.blocks[0] = boundaryEigenData + record.x0[k];
    patch.blocks[1] = boundaryEigenData + record.x1[k];
    patch.blocks[2] = boundaryEigenData + record.x2[k];
    patch.coeffs = coeffs;
    patch.K = K;
    const BoundaryJordanPair pair = boundaryJordanPair(n);
    patch.jordanIndex = pair.index;
    patch.jordanLambda = pair.lambda;
    patch.powers = boundaryEigenPowers(n);
    return patch;
}

}  // namespace qelsubd

#endif
