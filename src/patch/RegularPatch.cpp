// Uniform bicubic B-spline patch of a 16-point net.
#include <array>
#include <cstddef>

#include "patch/PatchEval.h"

namespace qelsubd {

// Evaluates a bicubic patch as a tensor product: four weights along u, four along v, and a
// double-precision sum over the 16 net points. The weight functions build on one another, each
// adding one more derivative order. First derivatives share a single pass over the net, while
// second derivatives take one pass each. All derivatives are with respect to the patch's own
// parameters, so a caller working on a scaled sub-patch must apply the chain rule itself.
void cubicBSplineWeights(double t, double B[4]) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    // The weights sum to 1. They are 1/6, 2/3, 1/6, 0 at t = 0 and 0, 1/6, 2/3, 1/6 at t = 1,
    // which is how neighbouring patches meet.
    B[0] = (t2 - t) / 2.0 + 1.0 / 6.0 - t3 / 6.0;
    B[1] = 2.0 / 3.0 - t2 + t3 / 2.0;
    B[2] = (t2 + t - t3) / 2.0 + 1.0 / 6.0;
    B[3] = t3 / 6.0;
}

void cubicBSplineWeightsD(double t, double B[4], double D[4]) {
    cubicBSplineWeights(t, B);
    const double t2 = t * t;
    // These sum to 0, so shifting the whole net leaves the derivative unchanged; at t = 0 they are
    // -1/2, 0, 1/2, 0.
    D[0] = t - 0.5 - t2 / 2.0;
    D[1] = 1.5 * t2 - 2.0 * t;
    D[2] = t + 0.5 - 1.5 * t2;
    D[3] = t2 / 2.0;
}

void cubicBSplineWeightsDD(double t, double B[4], double D[4], double E[4]) {
    cubicBSplineWeightsD(t, B, D);
    // Second derivatives are linear in t and also sum to 0: 1, -2, 1, 0 at t = 0.
    E[0] = 1.0 - t;
    E[1] = 3.0 * t - 2.0;
    E[2] = 1.0 - 3.0 * t;
    E[3] = t;
}

namespace {

// Float net points, double weights and sums: differences of points far
// from (0, 0, 0) then cancel without rounding.
template <std::size_t D>
std::array<double, D> tensorSum(const std::array<float, D>* net, const double wu[4],
                                const double wv[4]) {
    std::array<double, D> result{};
    for (int r = 0; r < 4; ++r) {
        // Each row is reduced along u first, then weighted along v.
        std::array<double, D> row{};
        for (int c = 0; c < 4; ++c) {
            for (std::size_t d = 0; d < D; ++d) row[d] += wu[c] * net[4 * r + c][d];
        }
        for (std::size_t d = 0; d < D; ++d) result[d] += wv[r] * row[d];
    }
    return result;
}

// Value and both first derivatives in one pass over the net: each row is
// summed with the value and the derivative weights along u once.
template <std::size_t D>
void valueAndFirst(const std::array<float, D>* net, double u, double v, std::array<double, D>& P,
                   std::array<double, D>& Pu, std::array<double, D>& Pv) {
    double Bu[4], Du[4], Bv[4], Dv[4];
    cubicBSplineWeightsD(u, Bu, Du);
    cubicBSplineWeightsD(v, Bv, Dv);
    // The outputs are accumulators, so they are cleared first and must be three distinct objects.
    P = {};
    Pu = {};
    Pv = {};
    for (int r = 0; r < 4; ++r) {
        std::array<double, D> value{}, slope{};
        for (int c = 0; c < 4; ++c) {
            for (std::size_t d = 0; d < D; ++d) {
                value[d] += Bu[c] * net[4 * r + c][d];
                slope[d] += Du[c] * net[4 * r + c][d];
            }
        }
        for (std::size_t d = 0; d < D; ++d) {
            P[d] += Bv[r] * value[d];
            // The u derivative pairs slopes along u with plain weights along v; the v derivative
            // does the reverse.
            Pu[d] += Bv[r] * slope[d];
            Pv[d] += Dv[r] * value[d];
        }
    }
}

}  // namespace

void evalRegularPatchValue(const Float3* net, double u, double v, Double3& P) {
    double Bu[4], Bv[4];
    cubicBSplineWeights(u, Bu);
    cubicBSplineWeights(v, Bv);
    P = tensorSum(net, Bu, Bv);
}

void evalRegularPatchUV(const Float2* net, double u, double v, Double2& P) {
    double Bu[4], Bv[4];
    cubicBSplineWeights(u, Bu);
    cubicBSplineWeights(v, Bv);
    P = tensorSum(net, Bu, Bv);
}

void evalRegularPatchUV(const Float2* net, double u, double v, Double2& P, Double2& Pu,
                        Double2& Pv) {
    valueAndFirst(net, u, v, P, Pu, Pv);
}

void evalRegularPatch(const Float3* net, double u, double v, Double3& P, Double3& Pu, Double3& Pv) {
    valueAndFirst(net, u, v, P, Pu, Pv);
}

void evalRegularPatchSecond(const Float3* net, double u, double v, Double3& Puu, Double3& Pvv,
                            Double3& Puv) {
    double Bu[4], Du[4], Eu[4], Bv[4], Dv[4], Ev[4];
    cubicBSplineWeightsDD(u, Bu, Du, Eu);
    cubicBSplineWeightsDD(v, Bv, Dv, Ev);
    // Differentiating twice along one direction leaves plain weights along the other; the mixed
    // term takes first-derivative weights in both.
    Puu = tensorSum(net, Eu, Bv);
    Pvv = tensorSum(net, Bu, Ev);
    Puv = tensorSum(net, Du, Dv);
}

}  // namespace qelsubd
