// The eigenbasis sum shared by interior and boundary patches (Stam 1998):
// at level n', P(u,v) = sum_i lambda_i^n' c_i phi_i(s,t) on sub-patch b,
// where phi_i is the bicubic patch of row i of coefficient block x_b.
#ifndef QELSUBD_PATCH_EIGEN_PATCH_SUM_H
#define QELSUBD_PATCH_EIGEN_PATCH_SUM_H

#include <array>
#include <cmath>
#include <cstddef>

#include "patch/EigenPowers.h"
#include "patch/PatchEval.h"

namespace qelsubd {

/// One patch's view of its table entry.
template <std::size_t D>
struct EigenPatch {
    const double* eigenvalues = nullptr;  // K values
    const double* blocks[3] = {};         // x_0, x_1, x_2, K x 16 each
    const std::array<float, D>* coeffs = nullptr;
    int K = 0;
    int jordanIndex = -1;       // m of a 2x2 Jordan block at (m, m+1), or -1
    float jordanLambda = 0.0f;  // its exact eigenvalue
    EigenPowerRows powers;      // eigenPower of `eigenvalues`; without it, std::pow
};

enum class DerivativeOrder { First, Second };

/// Three eigenfunction values of one 16-entry row: (phi, phi_u, phi_v) or
/// (phi_uu, phi_vv, phi_uv), all in double.
struct EigenFunctionWeights {
    double Bs[4], Ds[4], Es[4], Bt[4], Dt[4], Et[4];

    static double tensor(const double* row, const double ws[4], const double wt[4]) {
        double sum = 0.0;
        for (int r = 0; r < 4; ++r) {
            double inner = 0.0;
            for (int c = 0; c < 4; ++c) inner += ws[c] * row[4 * r + c];
            sum += wt[r] * inner;
        }
        return sum;
    }

    void values(DerivativeOrder order, const double* row, double phi[3]) const {
        if (order == DerivativeOrder::First) {
            phi[0] = tensor(row, Bs, Bt);
            phi[1] = tensor(row, Ds, Bt);
            phi[2] = tensor(row, Bs, Dt);
        } else {
            phi[0] = tensor(row, Es, Bt);
            phi[1] = tensor(row, Bs, Et);
            phi[2] = tensor(row, Ds, Dt);
        }
    }
};

/// Evaluates out[0..2] = (P, Pu, Pv) or (Puu, Pvv, Puv) at (u,v).
template <std::size_t D>
void sumEigenPatch(const EigenPatch<D>& patch, DerivativeOrder order, double u, double v,
                   std::array<float, D>* out[3]) {
    for (int j = 0; j < 3; ++j) out[j]->fill(0.0f);
    const SubPatch sub = selectSubPatch(u, v);
    EigenFunctionWeights w;
    cubicBSplineWeightsDD(sub.s, w.Bs, w.Ds, w.Es);
    cubicBSplineWeightsDD(sub.t, w.Bt, w.Dt, w.Et);
    const double* block = patch.blocks[sub.block];

    // The table holds the very floats std::pow would give here.
    const float* powers = patch.powers.row(sub.level);
    double jordanPhi[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < patch.K; ++i) {
        double phi[3];
        w.values(order, block + 16 * i, phi);
        if (i == patch.jordanIndex) {
            for (int j = 0; j < 3; ++j) jordanPhi[j] = phi[j];
        }
        const float power = powers ? powers[i] : eigenPower(patch.eigenvalues[i], sub.level);
        for (std::size_t d = 0; d < D; ++d) {
            const float q = power * patch.coeffs[i][d];
            for (int j = 0; j < 3; ++j) (*out[j])[d] += q * static_cast<float>(phi[j]);
        }
    }

    // A Jordan block's n'-th power has n' lambda^(n'-1) beside its diagonal:
    // coefficient m+1 also feeds eigenfunction m.
    if (patch.jordanIndex >= 0 && sub.level > 0) {
        const float c = powers && patch.powers.jordan
                            ? patch.powers.jordan[sub.level]
                            : jordanCoefficient(patch.jordanLambda, sub.level);
        const std::array<float, D>& next = patch.coeffs[patch.jordanIndex + 1];
        for (std::size_t d = 0; d < D; ++d) {
            const float dm = c * next[d];
            for (int j = 0; j < 3; ++j) (*out[j])[d] += static_cast<float>(jordanPhi[j]) * dm;
        }
    }

    // d(s,t)/d(u,v) = 2^(n'+1); exact powers of two for n' <= 19.
    const int first = order == DerivativeOrder::First ? 1 : 0;
    const float scale = order == DerivativeOrder::First ? std::ldexp(1.0f, sub.level + 1)
                                                        : std::ldexp(1.0f, 2 * (sub.level + 1));
    for (int j = first; j < 3; ++j) {
        for (std::size_t d = 0; d < D; ++d) (*out[j])[d] *= scale;
    }
}

}  // namespace qelsubd

#endif
