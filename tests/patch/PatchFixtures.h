// Control data and shared checks for the patch tests: random points,
// lattice grids, and one wrapper over every eigenstructure configuration.
#ifndef QELSUBD_TESTS_PATCH_PATCH_FIXTURES_H
#define QELSUBD_TESTS_PATCH_PATCH_FIXTURES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "patch/EigenTables.h"
#include "patch/PatchEval.h"
#include "patch/SubPatchNet.h"

namespace qelsubd::test {

inline std::vector<Float3> randomPoints(int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coord(-1.0f, 1.0f);
    std::vector<Float3> points(static_cast<std::size_t>(count));
    for (Float3& p : points) p = {coord(rng), coord(rng), coord(rng)};
    return points;
}

template <class A, class B>
double maxDiff(const A& a, const B& b) {
    double d = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, std::abs(double(a[i]) - b[i]));
    return d;
}

template <class A>
double maxAbs(const A& a) {
    return maxDiff(a, Double3{0.0, 0.0, 0.0});
}

inline void addTo(const Float3& origin, Double3& P) {
    for (int d = 0; d < 3; ++d) P[d] += origin[d];
}

/// A curved surface sampled on the lattice: not a polynomial, so no basis
/// reproduces it by accident.
inline Float3 gridPoint(int i, int j) {
    return {static_cast<float>(i) + 0.1f * static_cast<float>(j * j),
            static_cast<float>(j) - 0.05f * static_cast<float>(i * j),
            0.3f * std::sin(1.3f * static_cast<float>(i) + 0.7f * static_cast<float>(j))};
}

/// Index of lattice point (i, j), i, j in -1..2, in a 16-point net.
inline int netIndex(int i, int j) { return 4 * (j + 1) + (i + 1); }

/// One configuration of either table.
struct Configuration {
    bool boundary = false;
    int valence = 0;
    int k = 0;
    int K = 0;

    std::string name() const {
        return (boundary ? "boundary n = " : "interior N = ") + std::to_string(valence) +
               (boundary ? ", k = " + std::to_string(k) : "");
    }
};

inline std::vector<Configuration> everyConfiguration() {
    std::vector<Configuration> all;
    for (int N = kMinInteriorValence; N <= kMaxInteriorValence; ++N) {
        all.push_back({false, N, 0, 2 * N + 8});
    }
    for (int n = 2; n <= kMaxBoundaryValence; ++n) {
        for (int k = 0; k < (n >> 1); ++k) {
            all.push_back({true, n, k, n == 2 ? 9 : (k == 0 ? 2 * n + 6 : 2 * n + 7)});
        }
    }
    return all;
}

/// A configuration with the projected coefficients of its points; eval
/// adds the origin back.
struct EigenPatchCase {
    Configuration config;
    std::vector<Float3> coeffs;
    Float3 origin{};

    EigenPatchCase(const Configuration& c, const std::vector<Float3>& points) : config(c) {
        if (c.boundary) {
            projectBoundaryPoints(c.valence, c.k, points, coeffs, origin);
        } else {
            projectInteriorPoints(c.valence, points, coeffs, origin);
        }
    }

    void eval(double u, double v, Double3& P, Double3& Pu, Double3& Pv) const {
        if (config.boundary) {
            evalBoundaryPatch(config.valence, config.k, coeffs.data(), config.K, u, v, P, Pu, Pv);
        } else {
            evalInteriorPatch(config.valence, coeffs.data(), u, v, P, Pu, Pv);
        }
        addTo(origin, P);
    }

    void second(double u, double v, Double3& Puu, Double3& Pvv, Double3& Puv) const {
        if (config.boundary) {
            evalBoundaryPatchSecond(config.valence, config.k, coeffs.data(), config.K, u, v, Puu,
                                    Pvv, Puv);
        } else {
            evalInteriorPatchSecond(config.valence, coeffs.data(), u, v, Puu, Pvv, Puv);
        }
    }
};

/// The same patch through the net of the sub-patch of each (u, v).
struct SubPatchNetCase {
    const EigenPatchCase& patch;

    SubPatchNet<Float3> netAt(const SubPatch& sub) const {
        const Configuration& c = patch.config;
        SubPatchNet<Float3> net;
        const bool built = c.boundary
                               ? buildBoundarySubPatchNet(c.valence, c.k, patch.coeffs.data(), c.K,
                                                          sub.level, sub.block, net)
                               : buildInteriorSubPatchNet(c.valence, patch.coeffs.data(), sub.level,
                                                          sub.block, net);
        EXPECT_TRUE(built) << c.name() << ", level " << sub.level << ", block " << sub.block;
        return net;
    }

    void eval(double u, double v, Double3& P, Double3& Pu, Double3& Pv) const {
        const SubPatch sub = selectSubPatch(u, v);
        evalSubPatchNet(netAt(sub), sub, P, Pu, Pv);
        addTo(patch.origin, P);
    }

    void second(double u, double v, Double3& Puu, Double3& Pvv, Double3& Puv) const {
        const SubPatch sub = selectSubPatch(u, v);
        evalSubPatchNetSecond(netAt(sub), sub, Puu, Pvv, Puv);
    }
};

/// Value, first and second derivatives of `patch` (an EigenPatchCase or a
/// SubPatchNetCase) equal those of the bicubic `net` at every (u, v) of
/// params x params.
template <class Patch>
void expectReproducesNet(const Patch& patch, const Float3* net, const std::vector<double>& params,
                         float tol) {
    for (double u : params) {
        for (double v : params) {
            Double3 P, Pu, Pv, Q, Qu, Qv, Puu, Pvv, Puv, Quu, Qvv, Quv;
            patch.eval(u, v, P, Pu, Pv);
            patch.second(u, v, Puu, Pvv, Puv);
            evalRegularPatch(net, u, v, Q, Qu, Qv);
            evalRegularPatchSecond(net, u, v, Quu, Qvv, Quv);
            SCOPED_TRACE(testing::Message() << "(u, v) = (" << u << ", " << v << ")");
            EXPECT_LT(maxDiff(P, Q), tol);
            EXPECT_LT(maxDiff(Pu, Qu), tol);
            EXPECT_LT(maxDiff(Pv, Qv), tol);
            EXPECT_LT(maxDiff(Puu, Quu), tol);
            EXPECT_LT(maxDiff(Pvv, Qvv), tol);
            EXPECT_LT(maxDiff(Puv, Quv), tol);
        }
    }
}

/// First derivatives against central differences of the value, second
/// derivatives against central differences of the first, with step h;
/// tolerances are relative to the size of the derivatives compared.
template <class Eval, class Second>
void expectDerivativesMatchDifferences(const Eval& eval, const Second& second, double u, double v,
                                       double h, float relTol) {
    Double3 P, Pu, Pv, Puu, Pvv, Puv;
    eval(u, v, P, Pu, Pv);
    second(u, v, Puu, Pvv, Puv);
    Double3 r, rU, rV, l, lU, lV, t, tU, tV, b, bU, bV;
    eval(u + h, v, r, rU, rV);
    eval(u - h, v, l, lU, lV);
    eval(u, v + h, t, tU, tV);
    eval(u, v - h, b, bU, bV);
    const double tol1 = relTol * std::max(maxAbs(Pu), maxAbs(Pv));
    const double tol2 = relTol * std::max({maxAbs(Puu), maxAbs(Pvv), maxAbs(Puv)});
    SCOPED_TRACE(testing::Message() << "(u, v) = (" << u << ", " << v << ")");
    for (int d = 0; d < 3; ++d) {
        EXPECT_NEAR(Pu[d], (r[d] - l[d]) / (2 * h), tol1);
        EXPECT_NEAR(Pv[d], (t[d] - b[d]) / (2 * h), tol1);
        EXPECT_NEAR(Puu[d], (rU[d] - lU[d]) / (2 * h), tol2);
        EXPECT_NEAR(Pvv[d], (tV[d] - bV[d]) / (2 * h), tol2);
        EXPECT_NEAR(Puv[d], (rV[d] - lV[d]) / (2 * h), tol2);
    }
}

}  // namespace qelsubd::test

#endif
