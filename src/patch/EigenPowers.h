// Eigenvalue powers lambda_i^n' of every table configuration, per level.
#ifndef QELSUBD_PATCH_EIGEN_POWERS_H
#define QELSUBD_PATCH_EIGEN_POWERS_H

#include <cmath>
#include <vector>

namespace qelsubd {

/// Levels with table powers and sub-patch nets: those of max(u, v) down to
/// about 1e-6, the corner's floored point (kDeepestDerivativeLevel). Points
/// nearer the vertex take their powers from std::pow.
constexpr int kSubPatchLevels = 20;

/// The single-precision factors the eigenbasis sum multiplies coefficients
/// by. The table holds exactly these values, so using it changes no result.
inline float eigenPower(double lambda, int level) {
    return static_cast<float>(std::pow(lambda, level));
}

/// A 2x2 Jordan block's n'-th power has n' lambda^(n'-1) beside its
/// diagonal; only meaningful for level >= 1.
inline float jordanCoefficient(float lambda, int level) {
    return static_cast<float>(std::pow(static_cast<double>(lambda), level - 1) * level);
}

/// One valence's rows of eigenPower, `count` values per level.
struct EigenPowerRows {
    const float* data = nullptr;    // level 0 first; null: no table
    int count = 0;                  // eigenvalues of the valence
    const float* jordan = nullptr;  // jordanCoefficient per level, or null

    /// Powers of `count` eigenvalues at `level`; null outside the table.
    const float* row(int level) const {
        if (data == nullptr || level < 0 || level >= kSubPatchLevels) return nullptr;
        return data + level * count;
    }
};

/// eigenPower of `count` eigenvalues at every level, level 0 first: the
/// rows of a valence computed at run time.
std::vector<float> eigenPowerRows(const double* eigenvalues, int count);

/// jordanCoefficient of lambda at every level (0 at level 0).
std::vector<float> jordanPowerRow(float lambda);

/// Interior valence N = 3..50: 2N+8 values per level.
EigenPowerRows interiorEigenPowers(int N);

/// Boundary valence n = 2..20: 2n+7 values per level (12 for n = 3, 9 for
/// n = 2). Face position 0 has one eigenvalue fewer (2n+6) and reads the
/// first ones: its outer block's eigenvalues are the first six of the
/// seven of the other positions. `jordan` is set when the ring block has a
/// Jordan pair (n not congruent to 3 mod 4).
EigenPowerRows boundaryEigenPowers(int n);

}  // namespace qelsubd

#endif
