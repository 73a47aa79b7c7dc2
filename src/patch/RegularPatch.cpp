// Uniform bicubic B-spline patch of a 16-point net.
#include <array>
#include <cstddef>

#include "patch/PatchEval.h"
#include "patch/RegularPatchSum.h"

namespace qelsubd {

void cubicBSplineWeights(double t, double B[4]) { bSplineWeights(t, B); }

void cubicBSplineWeightsD(double t, double B[4], double D[4]) { bSplineWeightsD(t, B, D); }

void cubicBSplineWeightsDD(double t, double B[4], double D[4], double E[4]) {
    cubicBSplineWeightsD(t, B, D);
    // Derivatives of D, linear in t. They sum to 0 for every t, so shifting the whole net changes
    // no second derivative: t = 0 gives 1, -2, 1, 0 and t = 1 gives 0, 1, -2, 1.
    E[0] = 1.0 - t;
    E[1] = 3.0 * t - 2.0;
    E[2] = 1.0 - 3.0 * t;
    E[3] = t;
}

void evalRegularPatchValue(const Float3* net, double u, double v, Double3& P) {
    P = patchValue<3>(net, u, v);
}

void evalRegularPatchUV(const Float2* net, double u, double v, Double2& P) {
    P = patchValue<2>(net, u, v);
}

void evalRegularPatchUV(const Float2* net, double u, double v, Double2& P, Double2& Pu,
                        Double2& Pv) {
    patchValueAndFirst<2>(net, u, v, P, Pu, Pv);
}

void evalRegularPatch(const Float3* net, double u, double v, Double3& P, Double3& Pu, Double3& Pv) {
    patchValueAndFirst<3>(net, u, v, P, Pu, Pv);
}

void evalRegularPatchSecond(const Float3* net, double u, double v, Double3& Puu, Double3& Pvv,
                            Double3& Puv) {
    double Bu[4], Du[4], Eu[4], Bv[4], Dv[4], Ev[4];
    cubicBSplineWeightsDD(u, Bu, Du, Eu);
    cubicBSplineWeightsDD(v, Bv, Dv, Ev);
    // tensorSum takes the weights along u (columns) first; swapping the two would evaluate the
    // transposed net. E goes on the axis differentiated twice with B on the other, and the mixed
    // derivative uses D on both.
    Puu = tensorSum<3>(net, Eu, Bv);
    Pvv = tensorSum<3>(net, Bu, Ev);
    Puv = tensorSum<3>(net, Du, Dv);
}

}  // namespace qelsubd
