// Limit-surface evaluation of one patch in its own frame (U,V) in [0,1]^2.
// Control data is single precision; weights, sums and results are double.
#ifndef QELSUBD_PATCH_PATCH_EVAL_H
#define QELSUBD_PATCH_PATCH_EVAL_H

#include <cmath>
#include <cstdint>

#include "base/PointTypes.h"

namespace qelsubd {

/// 2^e, exactly as std::ldexp gives it; the common small e without a call.
inline double powerOfTwo(int e) {
    if (e >= 0 && e < 63) return static_cast<double>(uint64_t{1} << e);
    return std::ldexp(1.0, e);
}

void cubicBSplineWeights(double t, double B[4]);
void cubicBSplineWeightsD(double t, double B[4], double D[4]);
void cubicBSplineWeightsDD(double t, double B[4], double D[4], double E[4]);

// Regular bicubic net: 16 points, index 4*row + col (col along U).
void evalRegularPatchValue(const Float3* net, double u, double v, Double3& P);
void evalRegularPatchUV(const Float2* net, double u, double v, Double2& P);
void evalRegularPatchUV(const Float2* net, double u, double v, Double2& P, Double2& Pu,
                        Double2& Pv);
void evalRegularPatch(const Float3* net, double u, double v, Double3& P, Double3& Pu, Double3& Pv);
void evalRegularPatchSecond(const Float3* net, double u, double v, Double3& Puu, Double3& Pvv,
                            Double3& Puv);

/// Stam's sub-patch: level n', coefficient block b and local (s,t).
struct SubPatch {
    int level = 0;
    int block = 0;
    double s = 0.0;
    double t = 0.0;
    bool corner = false;  // (u, v) = (0, 0): no level, the limit point
};

/// Derivatives at the extraordinary vertex are taken at (kCornerFloor,
/// kCornerFloor), where the parameterisation is singular; those of any
/// other point, however near, at the point itself.
constexpr double kCornerFloor = 1e-6;
constexpr int kDeepestDerivativeLevel = 19;  // the level of kCornerFloor

/// The sub-patch of (u, v) itself, negative coordinates read as 0. The
/// level grows without bound towards the vertex, where the eigenvalue
/// powers underflow to the limit point.
SubPatch selectSubPatch(double u, double v);
/// Where derivatives of `sub` are taken: itself, and the floored point at
/// the corner.
SubPatch derivativeSubPatch(const SubPatch& sub);

// Extraordinary patches. Coefficients are those of the record, relative to
// its origin, and so are the positions: the caller adds the origin. At the
// corner the position is c_0 and the derivatives keep the magnitudes of the
// floored point with the directions of the limit tangents, so that
// P_u x P_v is the limit normal.

// Interior extraordinary patch of valence N from its 2N+8 coefficients.
void evalInteriorPatch(int N, const Float3* coeffs, double u, double v, Double3& P, Double3& Pu,
                       Double3& Pv);
void evalInteriorPatchUV(int N, const Float2* coeffs, double u, double v, Double2& P, Double2& Pu,
                         Double2& Pv);
void evalInteriorPatchUVValue(int N, const Float2* coeffs, double u, double v, Double2& P);
void evalInteriorPatchSecond(int N, const Float3* coeffs, double u, double v, Double3& Puu,
                             Double3& Pvv, Double3& Puv);

// Boundary patch of boundary valence n and face position k from its K
// coefficients (K = 2n+6 for k = 0, 2n+7 for k >= 1, 9 for n = 2).
void evalBoundaryPatch(int n, int k, const Float3* coeffs, int K, double U, double V, Double3& P,
                       Double3& PU, Double3& PV);
void evalBoundaryPatchUV(int n, int k, const Float2* coeffs, int K, double U, double V, Double2& P,
                         Double2& PU, Double2& PV);
void evalBoundaryPatchUVValue(int n, int k, const Float2* coeffs, int K, double U, double V,
                              Double2& P);
void evalBoundaryPatchSecond(int n, int k, const Float3* coeffs, int K, double U, double V,
                             Double3& PUU, Double3& PVV, Double3& PUV);

}  // namespace qelsubd

#endif
