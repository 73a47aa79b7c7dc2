// Limit-surface evaluation of one patch in its own frame (U,V) in [0,1]^2.
// Basis and eigenfunction values are double; they are rounded to single
// precision where they multiply control data, and sums are single.
#ifndef QELSUBD_PATCH_PATCH_EVAL_H
#define QELSUBD_PATCH_PATCH_EVAL_H

#include "base/PointTypes.h"

namespace qelsubd {

void cubicBSplineWeights(double t, double B[4]);
void cubicBSplineWeightsD(double t, double B[4], double D[4]);
void cubicBSplineWeightsDD(double t, double B[4], double D[4], double E[4]);

// Regular bicubic net: 16 points, index 4*row + col (col along U).
void evalRegularPatchValue(const Float3* net, double u, double v, Float3& P);
void evalRegularPatchUV(const Float2* net, double u, double v, Float2& P);
void evalRegularPatchUV(const Float2* net, double u, double v, Float2& P, Float2& Pu, Float2& Pv);
void evalRegularPatch(const Float3* net, double u, double v, Float3& P, Float3& Pu, Float3& Pv);
void evalRegularPatchSecond(const Float3* net, double u, double v, Float3& Puu, Float3& Pvv,
                            Float3& Puv);

/// Stam's sub-patch: level n', coefficient block b and local (s,t).
struct SubPatch {
    int level = 0;
    int block = 0;
    double s = 0.0;
    double t = 0.0;
};
SubPatch selectSubPatch(double u, double v);

// Interior extraordinary patch of valence N from its 2N+8 coefficients.
void evalInteriorPatch(int N, const Float3* coeffs, double u, double v, Float3& P, Float3& Pu,
                       Float3& Pv);
void evalInteriorPatchUV(int N, const Float2* coeffs, double u, double v, Float2& P, Float2& Pu,
                         Float2& Pv);
void evalInteriorPatchUVValue(int N, const Float2* coeffs, double u, double v, Float2& P);
void evalInteriorPatchSecond(int N, const Float3* coeffs, double u, double v, Float3& Puu,
                             Float3& Pvv, Float3& Puv);

// Boundary patch of boundary valence n and face position k from its K
// coefficients (K = 2n+6 for k = 0, 2n+7 for k >= 1, 9 for n = 2).
void evalBoundaryPatch(int n, int k, const Float3* coeffs, int K, double U, double V, Float3& P,
                       Float3& PU, Float3& PV);
void evalBoundaryPatchUV(int n, int k, const Float2* coeffs, int K, double U, double V, Float2& P,
                         Float2& PU, Float2& PV);
void evalBoundaryPatchUVValue(int n, int k, const Float2* coeffs, int K, double U, double V,
                              Float2& P);
void evalBoundaryPatchSecond(int n, int k, const Float3* coeffs, int K, double U, double V,
                             Float3& PUU, Float3& PVV, Float3& PUV);

}  // namespace qelsubd

#endif
