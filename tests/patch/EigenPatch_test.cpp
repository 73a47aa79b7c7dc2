// Properties that every configuration of both tables must have.
#include <gtest/gtest.h>

#include <array>

#include "patch/EigenTables.h"
#include "patch/PatchEval.h"
#include "patch/PatchFixtures.h"

namespace qelsubd::test {
namespace {

std::vector<EigenPatchCase> randomPatches(unsigned seed) {
    std::vector<EigenPatchCase> patches;
    for (const Configuration& c : everyConfiguration()) {
        patches.emplace_back(c, randomPoints(c.K, seed + 100 * c.valence + c.k + 50 * c.boundary));
    }
    return patches;
}

struct ParamPair {
    double u0, v0, u1, v1;
};

// Points just either side of the lines where sub-patches meet at level j:
// max(u, v) = 2^-j (between levels j-1 and j), u = 2^-j / 2 (blocks 2, 1)
// and v = 2^-j / 2 (blocks 0, 1). Level 20 is the first without a table
// of powers, where derivatives take their powers relative to the largest.
std::vector<ParamPair> seams() {
    const double d = 1e-9;  // moves a value by far less than float rounding
    std::vector<ParamPair> pairs;
    for (int j : {0, 1, 2, 3, 4, 5, 6, 12, 18, 20, 21, 33}) {
        const double L = std::ldexp(1.0, -j);
        for (double w : {0.03, 0.3, 0.55, 0.8, 0.97}) {
            if (j > 0) {
                pairs.push_back({L * (1 - d), L * w, L * (1 + d), L * w});
                pairs.push_back({L * w, L * (1 - d), L * w, L * (1 + d)});
            }
            const double inner = L * (0.5 + 0.5 * w);
            pairs.push_back({L * 0.5 * (1 - d), inner, L * 0.5 * (1 + d), inner});
            pairs.push_back({inner, L * 0.5 * (1 - d), inner, L * 0.5 * (1 + d)});
        }
    }
    return pairs;
}

double larger(const Double3& a, const Double3& b) { return std::max(maxAbs(a), maxAbs(b)); }

TEST(EigenPatch, ContinuousAcrossSubPatchesAndLevels) {
    const std::vector<ParamPair> pairs = seams();
    for (const EigenPatchCase& patch : randomPatches(5)) {
        SCOPED_TRACE(patch.config.name());
        for (const ParamPair& p : pairs) {
            Double3 A, Au, Av, B, Bu, Bv;
            patch.eval(p.u0, p.v0, A, Au, Av);
            patch.eval(p.u1, p.v1, B, Bu, Bv);
            SCOPED_TRACE(testing::Message() << "(u, v) = (" << p.u0 << ", " << p.v0 << ")");
            // Random points in the unit cube give values of order one; a
            // jump must stay within a few ulps. Derivatives grow without
            // bound towards the corner, so their jump is relative.
            EXPECT_LT(maxDiff(A, B), 1e-6f);
            EXPECT_LT(maxDiff(Au, Bu), 1e-5f * larger(Au, Bu) + 1e-6f);
            EXPECT_LT(maxDiff(Av, Bv), 1e-5f * larger(Av, Bv) + 1e-6f);
        }
    }
}

TEST(EigenPatch, DerivativesMatchDifferences) {
    for (const EigenPatchCase& patch : randomPatches(9)) {
        SCOPED_TRACE(patch.config.name());
        auto eval = [&](double u, double v, Double3& P, Double3& Pu, Double3& Pv) {
            patch.eval(u, v, P, Pu, Pv);
        };
        auto second = [&](double u, double v, Double3& Puu, Double3& Pvv, Double3& Puv) {
            patch.second(u, v, Puu, Pvv, Puv);
        };
        for (int j : {0, 2, 4, 24}) {
            const double L = std::ldexp(1.0, -j);
            for (const auto& [a, b] :
                 {std::pair{0.7, 0.2}, std::pair{0.4, 0.9}, std::pair{0.85, 0.6}}) {
                // Float values over 2h: rounding about 6e-8 |P| / h plus
                // truncation h^2 |P'''| / 6, both well below 3e-3 of the
                // derivatives at these levels. At level 24 the values are
                // sums in double, which leave some 2e-5 of the derivatives.
                expectDerivativesMatchDifferences(eval, second, L * a, L * b, 1e-2 * L, 3e-3f);
            }
        }
    }
}

// With the single coefficient c_i = 1, P_i(u/2, v/2) = lambda_i P_i(u, v).
// A Jordan pair (m, m+1) instead gives P_(m+1)(u/2, v/2) - lambda
// P_(m+1)(u, v) = P_m(u, v): the term n' lambda^(n'-1) c_(m+1) phi_m.
TEST(EigenPatch, EigenbasisScalesByItsEigenvalue) {
    // Level 1 (n = 6: Jordan weight 1), level 3 (n = 5: 3/4), 0 and 5.
    const double params[][2] = {{0.3, 0.2}, {0.1, 0.05}, {0.9, 0.6}, {0.02, 0.03}};
    for (const Configuration& c : everyConfiguration()) {
        SCOPED_TRACE(c.name());
        int jordan = -1;
        const double* eigenvalues;
        if (c.boundary) {
            const int r = (c.valence + 1) % 4;
            jordan = r == 2 ? (c.valence - 1) / 2 : r == 0 ? -1 : c.valence;
            eigenvalues = boundaryEigenData + boundaryEigenIndex[c.valence - 2].eigenvalues;
        } else {
            eigenvalues = interiorEigenData + interiorEigenOffsets[(c.valence - 3) * 5];
        }
        EigenPatchCase patch(c, std::vector<Float3>(c.K));
        auto unitValue = [&](int i, double u, double v) {
            std::fill(patch.coeffs.begin(), patch.coeffs.end(), Float3{0.0f, 0.0f, 0.0f});
            patch.coeffs[i] = {1.0f, 0.0f, 0.0f};
            Double3 P, Pu, Pv;
            patch.eval(u, v, P, Pu, Pv);
            return P[0];
        };
        for (const auto& p : params) {
            for (int i = 0; i < c.K; ++i) {
                const double coarse = unitValue(i, p[0], p[1]);
                const double fine = unitValue(i, p[0] / 2, p[1] / 2);
                const double chain =
                    jordan >= 0 && i == jordan + 1 ? unitValue(jordan, p[0], p[1]) : 0.0;
                // Eigenfunction values of order one, rounded to float.
                EXPECT_NEAR(fine - eigenvalues[i] * coarse, chain, 1e-6)
                    << "index " << i << " at (" << p[0] << ", " << p[1] << ")";
            }
        }
    }
}

TEST(EigenPatch, EqualPointsGiveThatPointAndNoSlope) {
    const Float3 p = {0.25f, -2.0f, 5.0f};
    const double params[] = {0.0, 1e-9, 1e-6, 3e-4, 0.01, 0.26, 0.5, 1.0};
    for (const Configuration& c : everyConfiguration()) {
        SCOPED_TRACE(c.name());
        const EigenPatchCase patch(c, std::vector<Float3>(c.K, p));
        for (double u : params) {
            for (double v : params) {
                Double3 P, Pu, Pv;
                patch.eval(u, v, P, Pu, Pv);
                // Projected relative to the first point, every coefficient
                // is exactly 0: the sum is that point, flat.
                EXPECT_EQ(maxDiff(P, p), 0.0);
                EXPECT_EQ(maxAbs(Pu), 0.0);
                EXPECT_EQ(maxAbs(Pv), 0.0);
            }
        }
    }
}

// The texture-coordinate forms run the same operations per component, so
// they agree bit for bit.
TEST(EigenPatch, TextureFormsMatchThePositionForm) {
    for (const Configuration& c : everyConfiguration()) {
        if (c.valence % 7 != 3 && c.valence != 50) continue;  // a spread of both tables
        SCOPED_TRACE(c.name());
        const std::vector<Float3> points = randomPoints(c.K, 3 * c.valence + c.k);
        std::vector<Float2> uvPoints;
        for (const Float3& q : points) uvPoints.push_back({q[0], q[1]});
        const EigenPatchCase patch(c, points);
        std::vector<Float2> uv;
        Float2 origin{};
        if (c.boundary) {
            projectBoundaryPoints(c.valence, c.k, uvPoints, uv, origin);
        } else {
            projectInteriorPoints(c.valence, uvPoints, uv, origin);
        }
        ASSERT_EQ(uv.size(), points.size());
        for (std::size_t i = 0; i < uv.size(); ++i) {
            EXPECT_EQ(uv[i][0], patch.coeffs[i][0]);
            EXPECT_EQ(uv[i][1], patch.coeffs[i][1]);
        }
        for (double u : {0.003, 0.4, 0.9}) {
            const double v = 0.7 * u;
            Double3 P, Pu, Pv;
            Double2 Q, Qu, Qv, value;
            patch.eval(u, v, P, Pu, Pv);
            if (c.boundary) {
                evalBoundaryPatchUV(c.valence, c.k, uv.data(), c.K, u, v, Q, Qu, Qv);
                evalBoundaryPatchUVValue(c.valence, c.k, uv.data(), c.K, u, v, value);
            } else {
                evalInteriorPatchUV(c.valence, uv.data(), u, v, Q, Qu, Qv);
                evalInteriorPatchUVValue(c.valence, uv.data(), u, v, value);
            }
            for (int d = 0; d < 2; ++d) {
                EXPECT_EQ(Q[d] + origin[d], P[d]);
                EXPECT_EQ(Qu[d], Pu[d]);
                EXPECT_EQ(Qv[d], Pv[d]);
            }
            EXPECT_EQ(value, Q);
        }
    }
}

}  // namespace
}  // namespace qelsubd::test
