// The eigenbasis sum shared by interior and boundary patches (Stam 1998):
// at level n', P(u,v) = sum_i lambda_i^n' c_i phi_i(s,t) on sub-patch b,
// where phi_i is the bicubic patch of row i of coefficient block x_b.
// Sums are double: near the vertex the derivatives are scaled by
// 2^(n'+1) (4^(n'+1) for second ones), and at valence 3 the normal part of
// a second derivative is a small remainder of tangential terms that grow
// like (4 lambda_1)^n'.
#ifndef QELSUBD_PATCH_EIGEN_PATCH_SUM_H
#define QELSUBD_PATCH_EIGEN_PATCH_SUM_H

#include <algorithm>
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
    // m of the rotation block of a complex pair r e^(+-i theta) at (m, m+1),
    // or -1; both its eigenvalues hold r.
    int rotationIndex = -1;
    double rotationAngle = 0.0;  // theta
    EigenPowerRows powers;       // eigenPower of `eigenvalues`; without it, std::pow
};

enum class DerivativeOrder { First, Second };

/// Three eigenfunction values of one 16-entry row: (phi, phi_u, phi_v) or
/// (phi_uu, phi_vv, phi_uv), all in double.
struct EigenFunctionWeights {
    double Bs[4], Ds[4], Es[4], Bt[4], Dt[4], Et[4];

    explicit EigenFunctionWeights(const SubPatch& sub) {
        cubicBSplineWeightsDD(sub.s, Bs, Ds, Es);
        cubicBSplineWeightsDD(sub.t, Bt, Dt, Et);
    }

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

/// lambda_i^n' of a level: the table's float (or the same float computed)
/// at the levels of the table, std::pow in double below them, where it
/// underflows to 0 towards the vertex.
template <std::size_t D>
double eigenPowerAt(const EigenPatch<D>& patch, int i, int level) {
    if (const float* row = patch.powers.row(level)) return row[i];
    if (level < kSubPatchLevels) return eigenPower(patch.eigenvalues[i], level);
    return std::pow(patch.eigenvalues[i], level);
}

/// n' lambda^(n'-1), the Jordan block's term beside its diagonal.
template <std::size_t D>
double jordanPowerAt(const EigenPatch<D>& patch, int level) {
    if (level <= 0) return 0.0;
    if (level < kSubPatchLevels) {
        return patch.powers.jordan ? patch.powers.jordan[level]
                                   : jordanCoefficient(patch.jordanLambda, level);
    }
    return std::pow(static_cast<double>(patch.jordanLambda), level - 1) * level;
}

/// Whether term i belongs to the rotation block, which sums apart.
template <std::size_t D>
bool inRotationBlock(const EigenPatch<D>& patch, int i) {
    return patch.rotationIndex >= 0 && (i == patch.rotationIndex || i == patch.rotationIndex + 1);
}

/// The rotation block's n'-th power applied to its two coefficients:
/// r^n' (cos n' theta c_m + sin n' theta c_(m+1)) and r^n' (-sin n' theta
/// c_m + cos n' theta c_(m+1)), the factors of eigenfunctions m and m+1.
/// `power` stands for r^n'.
template <std::size_t D>
void rotatedCoefficients(const EigenPatch<D>& patch, int level, double power,
                         std::array<double, D>& first, std::array<double, D>& second) {
    const int m = patch.rotationIndex;
    const double angle = level * patch.rotationAngle;
    const double c = power * std::cos(angle);
    const double s = power * std::sin(angle);
    for (std::size_t d = 0; d < D; ++d) {
        first[d] = c * patch.coeffs[m][d] + s * patch.coeffs[m + 1][d];
        second[d] = c * patch.coeffs[m + 1][d] - s * patch.coeffs[m][d];
    }
}

template <std::size_t D>
void rotatedCoefficients(const EigenPatch<D>& patch, int level, std::array<double, D>& first,
                         std::array<double, D>& second) {
    rotatedCoefficients(patch, level, eigenPowerAt(patch, patch.rotationIndex, level), first,
                        second);
}

/// The powers a sum at one level takes. Down to the table's last level the
/// value and the derivatives share them. Below it the value keeps
/// std::pow, which underflows to the limit point, while the derivatives
/// take lambda_i^n' / rho^n', rho the largest |lambda_i| past 1, with
/// rho^n' folded into their scale as (2 rho)^n': those stay in range down
/// to the vertex (first derivatives at every double, second ones short of
/// some 1e-200), where the powers alone would round to nothing.
template <std::size_t D>
struct LevelPowers {
    const EigenPatch<D>& patch;
    int level;
    bool relative;     // derivative powers relative to rho
    double rho = 1.0;  // their largest eigenvalue magnitude

    LevelPowers(const EigenPatch<D>& p, int n)
        : patch(p), level(n), relative(n >= kSubPatchLevels) {
        if (!relative) return;
        rho = 0.0;
        for (int i = 1; i < patch.K; ++i) rho = std::max(rho, std::abs(patch.eigenvalues[i]));
    }

    double value(int i) const { return eigenPowerAt(patch, i, level); }
    double derivative(int i) const {
        return relative ? std::pow(patch.eigenvalues[i] / rho, level) : value(i);
    }
    double jordanValue() const { return jordanPowerAt(patch, level); }
    /// n' lambda^(n'-1) / rho^n' = (n' / rho) (lambda / rho)^(n'-1).
    double jordanDerivative() const {
        if (!relative) return jordanValue();
        return std::pow(static_cast<double>(patch.jordanLambda) / rho, level - 1) * level / rho;
    }
    /// d(s,t)/d(u,v) = 2^(n'+1), times rho^n' when relative.
    double derivativeScale(DerivativeOrder order) const {
        const bool first = order == DerivativeOrder::First;
        if (!relative) return powerOfTwo(first ? level + 1 : 2 * (level + 1));
        return first ? std::pow(2.0 * rho, level) * 2.0 : std::pow(4.0 * rho, level) * 4.0;
    }
};

/// Adds one term: qValue phi[0] to the value of a first-order sum and
/// qDerivative phi[j] to each derivative.
template <std::size_t D>
void addTerm(DerivativeOrder order, const double phi[3], const std::array<double, D>& qValue,
             const std::array<double, D>& qDerivative, std::array<double, D>* out[3]) {
    const bool first = order == DerivativeOrder::First;
    for (std::size_t d = 0; d < D; ++d) {
        (*out[0])[d] += (first ? qValue[d] : qDerivative[d]) * phi[0];
        (*out[1])[d] += qDerivative[d] * phi[1];
        (*out[2])[d] += qDerivative[d] * phi[2];
    }
}

/// q[d] = power * c[d].
template <std::size_t D>
std::array<double, D> scaled(double power, const std::array<float, D>& c) {
    std::array<double, D> q;
    for (std::size_t d = 0; d < D; ++d) q[d] = power * c[d];
    return q;
}

/// Which terms a sum takes: all, or (for the directions of the limit
/// tangents) only the leading part of the subdominant pair.
enum class EigenTerms { All, Subdominant };

/// The indices of the subdominant pair: 1, and those of the eigenvalue of
/// index 2 (a double eigenvalue at an interior vertex; at a boundary
/// vertex the next one below, which may be a Jordan pair). At interior
/// valence 2 the last eigenvalue, -1/4, is as large: the normals next to
/// such a vertex alternate between two directions from level to level, and
/// the corner takes the pair's normal, which lies between them.
template <std::size_t D>
bool inSubdominantPair(const EigenPatch<D>& patch, int i) {
    return i == 1 || (i >= 2 && std::abs(patch.eigenvalues[i] - patch.eigenvalues[2]) < 1e-12);
}

/// Sums out[0..2] = (P, Pu, Pv) or (Puu, Pvv, Puv) at `sub` in the patch
/// frame, the positions relative to the origin. With
/// EigenTerms::Subdominant, only the terms that lead as n' grows: a Jordan
/// pair of the subdominant eigenvalue leaves only n' lambda^(n'-1) c_(m+1).
template <std::size_t D>
void sumEigenTerms(const EigenPatch<D>& patch, DerivativeOrder order, const SubPatch& sub,
                   EigenTerms terms, std::array<double, D>* out[3]) {
    for (int j = 0; j < 3; ++j) out[j]->fill(0.0);
    const EigenFunctionWeights w(sub);
    const LevelPowers<D> powers(patch, sub.level);
    const double* block = patch.blocks[sub.block];
    const bool leading = terms == EigenTerms::Subdominant;
    const int m = patch.jordanIndex;
    const bool jordanLeads = leading && m >= 0 && inSubdominantPair(patch, m);
    // Eigenfunction 0 is 1 everywhere: its value is c_0 and it has no
    // derivatives.
    for (int i = 1; i < patch.K; ++i) {
        if (inRotationBlock(patch, i)) continue;
        if (leading && (!inSubdominantPair(patch, i) || (jordanLeads && (i == m || i == m + 1))))
            continue;
        double phi[3];
        w.values(order, block + 16 * i, phi);
        addTerm(order, phi, scaled(powers.value(i), patch.coeffs[i]),
                scaled(powers.derivative(i), patch.coeffs[i]), out);
    }
    // A Jordan block's n'-th power has n' lambda^(n'-1) beside its diagonal:
    // coefficient m+1 also feeds eigenfunction m.
    if (m >= 0 && (!leading || jordanLeads) && sub.level > 0) {
        double phi[3];
        w.values(order, block + 16 * m, phi);
        addTerm(order, phi, scaled(powers.jordanValue(), patch.coeffs[m + 1]),
                scaled(powers.jordanDerivative(), patch.coeffs[m + 1]), out);
    }
    // The builder keeps a complex pair below the subdominant eigenvalues.
    if (patch.rotationIndex >= 0 && !leading) {
        const int r0 = patch.rotationIndex;
        std::array<double, D> qValue[2], qDerivative[2];
        rotatedCoefficients(patch, sub.level, powers.value(r0), qValue[0], qValue[1]);
        rotatedCoefficients(patch, sub.level, powers.derivative(r0), qDerivative[0],
                            qDerivative[1]);
        for (int r = 0; r < 2; ++r) {
            double phi[3];
            w.values(order, block + 16 * (r0 + r), phi);
            addTerm(order, phi, qValue[r], qDerivative[r], out);
        }
    }
    const int first = order == DerivativeOrder::First ? 1 : 0;
    const double scale = powers.derivativeScale(order);
    for (int j = first; j < 3; ++j) {
        for (std::size_t d = 0; d < D; ++d) (*out[j])[d] *= scale;
    }
    if (order == DerivativeOrder::First && !leading) {
        for (std::size_t d = 0; d < D; ++d) (*out[0])[d] += patch.coeffs[0][d];
    }
}

/// `to` scaled to the length of `from` (unchanged where `to` is zero).
template <std::size_t D>
void keepLength(const std::array<double, D>& from, std::array<double, D>& to) {
    double a = 0.0;
    double b = 0.0;
    for (std::size_t d = 0; d < D; ++d) {
        a += from[d] * from[d];
        b += to[d] * to[d];
    }
    if (b == 0.0) {
        to = from;
        return;
    }
    const double scale = std::sqrt(a / b);
    for (std::size_t d = 0; d < D; ++d) to[d] *= scale;
}

/// What the derivatives at the corner are: turned to the limit tangents,
/// or, where the surface has no tangent plane there (a corner that stays
/// put), those of the floored point as they are.
enum class CornerTangents { Limit, Floored };

/// Evaluates out[0..2] = (P, Pu, Pv) or (Puu, Pvv, Puv) at (u,v). At the
/// corner, P = c_0 and the derivatives, taken at derivativeSubPatch, turn
/// to the limit tangents unless `tangents` says otherwise.
template <std::size_t D>
void sumEigenPatch(const EigenPatch<D>& patch, DerivativeOrder order, double u, double v,
                   std::array<double, D>* out[3], CornerTangents tangents = CornerTangents::Limit) {
    const SubPatch sub = selectSubPatch(u, v);
    const SubPatch at = derivativeSubPatch(sub);
    sumEigenTerms(patch, order, at, EigenTerms::All, out);
    if (order == DerivativeOrder::Second) return;
    if (sub.corner && tangents == CornerTangents::Floored) {
        for (std::size_t d = 0; d < D; ++d) (*out[0])[d] = patch.coeffs[0][d];
    } else if (sub.corner) {
        std::array<double, D> P, Pu, Pv;
        std::array<double, D>* subdominant[3] = {&P, &Pu, &Pv};
        sumEigenTerms(patch, order, at, EigenTerms::Subdominant, subdominant);
        keepLength(*out[1], Pu);
        keepLength(*out[2], Pv);
        *out[1] = Pu;
        *out[2] = Pv;
        for (std::size_t d = 0; d < D; ++d) (*out[0])[d] = patch.coeffs[0][d];
    }
}

}  // namespace qelsubd

#endif
