// Table views of one interior, boundary or corner configuration, shared by
// the eigenbasis sum and the sub-patch nets.
#ifndef QELSUBD_PATCH_EIGEN_PATCH_VIEWS_H
#define QELSUBD_PATCH_EIGEN_PATCH_VIEWS_H

#include <array>
#include <cstddef>

#include "patch/CornerEigenSource.h"
#include "patch/EigenPatchSum.h"
#include "patch/EigenPowers.h"
#include "patch/EigenSource.h"
#include "patch/EigenTables.h"

namespace qelsubd {

/// Interior valence N, K = 2N+8, where interiorEigen(N) is not null. Only
/// valence 2 has a Jordan term.
template <std::size_t D>
EigenPatch<D> interiorEigenPatch(int N, const std::array<float, D>* coeffs) {
    const InteriorEigenView& view = *interiorEigen(N);
    EigenPatch<D> patch;
    patch.eigenvalues = view.eigenvalues;
    for (int b = 0; b < 3; ++b) patch.blocks[b] = view.blocks[b];
    patch.coeffs = coeffs;
    patch.K = 2 * N + 8;
    patch.jordanIndex = view.jordan.index;
    patch.jordanLambda = view.jordan.lambda;
    patch.powers = view.powers;
    return patch;
}

/// Boundary valence n where boundaryEigen(n) is not null, face position
/// k < n >> 1, K coefficients.
template <std::size_t D>
EigenPatch<D> boundaryEigenPatch(int n, int k, const std::array<float, D>* coeffs, int K) {
    const BoundaryEigenView& view = *boundaryEigen(n);
    EigenPatch<D> patch;
    patch.eigenvalues = view.eigenvalues;
    for (int b = 0; b < 3; ++b) patch.blocks[b] = view.faces[k].blocks[b];
    patch.coeffs = coeffs;
    patch.K = K;
    const JordanPair pair = boundaryJordanPair(n);
    patch.jordanIndex = pair.index;
    patch.jordanLambda = pair.lambda;
    patch.powers = view.powers;
    return patch;
}

/// A corner configuration.
template <std::size_t D>
EigenPatch<D> cornerEigenPatch(const CornerEigenView& view, const std::array<float, D>* coeffs) {
    EigenPatch<D> patch;
    patch.eigenvalues = view.eigenvalues;
    for (int b = 0; b < 3; ++b) patch.blocks[b] = view.blocks[b];
    patch.coeffs = coeffs;
    patch.K = view.K;
    patch.jordanIndex = view.jordan.index;
    patch.jordanLambda = view.jordan.lambda;
    patch.rotationIndex = view.rotation;
    patch.rotationAngle = view.rotationAngle;
    patch.powers = view.powers;
    return patch;
}

}  // namespace qelsubd

#endif
