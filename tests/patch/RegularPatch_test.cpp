/*
 * Checks the cubic B-spline weights and the evaluators of a regular patch, which take a 4 x 4 net
 * of control points and (u, v) in the unit square. The weights are tested first, through
 * identities that hold at every parameter. The evaluators then face a surface known in closed
 * form, and a random net whose derivatives are compared with central differences. Last, the
 * texture-coordinate form must agree exactly with the position form on the same data.
 */
#include <gtest/gtest.h>

#include "patch/PatchEval.h"
#include "patch/PatchFixtures.h"

namespace qelsubd::test {
namespace {

const double kParams[] = {0.0, 1e-6, 0.125, 0.3, 0.5, 0.77, 1.0};

TEST(CubicBSplineWeights, PartitionOfUnityAndDerivativesOfIt) {
    for (double t : kParams) {
        double B[4], D[4], E[4];
        cubicBSplineWeightsDD(t, B, D, E);
        // 1e-15 is between four and five double epsilons, room for the rounding of four terms and
        // little else.
        EXPECT_NEAR(B[0] + B[1] + B[2] + B[3], 1.0, 1e-15) << t;
        EXPECT_NEAR(D[0] + D[1] + D[2] + D[3], 0.0, 1e-15) << t;
        EXPECT_NEAR(E[0] + E[1] + E[2] + E[3], 0.0, 1e-15) << t;
        // Linear precision: the control abscissae -1, 0, 1, 2 give t.
        EXPECT_NEAR(-B[0] + B[2] + 2 * B[3], t, 1e-15) << t;
        // The derivative of the identity above: the weighted abscissae give t, so the weights'
        // derivatives must give 1.
        EXPECT_NEAR(-D[0] + D[2] + 2 * D[3], 1.0, 1e-15) << t;
    }
    // At t = 0 the weights are 1/6, 2/3, 1/6 and 0, so the last control point has no influence at
    // the start of the interval.
    double B[4];
    cubicBSplineWeights(0.0, B);
    EXPECT_DOUBLE_EQ(B[0], 1.0 / 6.0);
    EXPECT_DOUBLE_EQ(B[1], 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(B[3], 0.0);
}

// Control points (i, j, i*j + 2i - j) describe the surface (u, v, uv + 2u - v)
// exactly, so every derivative is known.
TEST(RegularPatch, ReproducesABilinearSurface) {
    Float3 net[16];
    for (int j = -1; j <= 2; ++j) {
        for (int i = -1; i <= 2; ++i) {
            // The third component stays an integer between -6 and 6, exact in float, so storing
            // the net adds no rounding.
            net[netIndex(i, j)] = {float(i), float(j), float(i * j + 2 * i - j)};
        }
    }
    // Double sums of float points of order one.
    const double tol = 1e-12;
    for (double u : kParams) {
        for (double v : kParams) {
            Double3 P, Pu, Pv, value, Puu, Pvv, Puv;
            evalRegularPatch(net, u, v, P, Pu, Pv);
            evalRegularPatchValue(net, u, v, value);
            evalRegularPatchSecond(net, u, v, Puu, Pvv, Puv);
            // Linear precision in each direction carries over to the product i*j. At u = 0.5, v =
            // 0.3 the third component is 0.15 + 1 - 0.3 = 0.85.
            EXPECT_LT(maxDiff(P, Double3{u, v, u * v + 2 * u - v}), tol);
            // Exact on purpose: the value-only form must return the same doubles as the form with
            // derivatives.
            EXPECT_EQ(P, value);
            EXPECT_LT(maxDiff(Pu, Double3{1, 0, v + 2}), tol);
            EXPECT_LT(maxDiff(Pv, Double3{0, 1, u - 1}), tol);
            // The surface is linear in u and in v separately, so only the mixed derivative
            // survives.
            EXPECT_LT(maxAbs(Puu), tol);
            EXPECT_LT(maxAbs(Pvv), tol);
            EXPECT_LT(maxDiff(Puv, Double3{0, 0, 1}), tol);
        }
    }
}

TEST(RegularPatch, DerivativesMatchDifferences) {
    const std::vector<Float3> points = randomPoints(16, 7);
    auto eval = [&](double u, double v, Double3& P, Double3& Pu, Double3& Pv) {
        evalRegularPatch(points.data(), u, v, P, Pu, Pv);
    };
    // The mixed derivative comes last, the order in which the shared check reads the results.
    auto second = [&](double u, double v, Double3& Puu, Double3& Pvv, Double3& Puv) {
        evalRegularPatchSecond(points.data(), u, v, Puu, Pvv, Puv);
    };
    // Samples keep at least 0.05 from 0 and 1, so the steps u ± h and v ± h stay inside the patch.
    for (double u : {0.1, 0.45, 0.9}) {
        for (double v : {0.05, 0.6, 0.95}) {
            // Values over 2h = 2e-3: truncation h^2 dominates.
            expectDerivativesMatchDifferences(eval, second, u, v, 1e-3, 1e-3f);
        }
    }
}

TEST(RegularPatch, TextureFormMatchesPositionForm) {
    const std::vector<Float3> points = randomPoints(16, 3);
    Float2 uvNet[16];
    // Texture points are the first two components of the positions, so each result has a position
    // component to match.
    for (int i = 0; i < 16; ++i) uvNet[i] = {points[i][0], points[i][1]};
    Double3 P, Pu, Pv;
    Double2 Q, value, Qu, Qv;
    evalRegularPatch(points.data(), 0.3, 0.8, P, Pu, Pv);
    evalRegularPatchUV(uvNet, 0.3, 0.8, value);
    evalRegularPatchUV(uvNet, 0.3, 0.8, Q, Qu, Qv);
    for (int d = 0; d < 2; ++d) {
        // Equality without tolerance holds only while both forms do the same arithmetic in the
        // same order per component.
        EXPECT_EQ(value[d], P[d]);
        EXPECT_EQ(Q[d], P[d]);
        EXPECT_EQ(Qu[d], Pu[d]);
        EXPECT_EQ(Qv[d], Pv[d]);
    }
}

}  // namespace
}  // namespace qelsubd::test
