// Sub-patch nets against the eigenbasis sum they stand for.
#include "patch/SubPatchNet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "patch/EigenSource.h"
#include "patch/EigenTables.h"
#include "patch/PatchEval.h"
#include "patch/PatchFixtures.h"

namespace qelsubd::test {
namespace {

double largest(std::initializer_list<Double3> points) {
    double m = 0.0;
    for (const Double3& p : points) m = std::max(m, maxAbs(p));
    return m;
}

bool sameBits(const Double2& a, const Double3& b) { return a[0] == b[0] && a[1] == b[1]; }

// One configuration's coefficients, as positions and as texture
// coordinates (the first two components), with a cache of nets per
// (level, block) as a record would keep it.
struct NetCache {
    const Configuration& c;
    const std::vector<Float3>& coeffs;
    std::vector<Float2> uvCoeffs;
    Float2 uvOrigin{};
    std::vector<SubPatchNet<Float3>> nets = std::vector<SubPatchNet<Float3>>(kSubPatchSlots);
    std::vector<SubPatchNet<Float2>> uvNets = std::vector<SubPatchNet<Float2>>(kSubPatchSlots);

    NetCache(const Configuration& config, const std::vector<Float3>& points,
             const std::vector<Float3>& projected)
        : c(config), coeffs(projected) {
        std::vector<Float2> uvPoints;
        for (const Float3& q : points) uvPoints.push_back({q[0], q[1]});
        if (c.boundary) {
            projectBoundaryPoints(c.valence, c.k, uvPoints, uvCoeffs, uvOrigin);
        } else {
            projectInteriorPoints(c.valence, uvPoints, uvCoeffs, uvOrigin);
        }
    }

    template <class Point>
    bool build(const Point* data, const SubPatch& sub, SubPatchNet<Point>& net) const {
        if (c.boundary) {
            return buildBoundarySubPatchNet(c.valence, c.k, data, c.K, sub.level, sub.block, net);
        }
        return buildInteriorSubPatchNet(c.valence, data, sub.level, sub.block, net);
    }

    // The nets of `sub`, built on first use.
    std::pair<const SubPatchNet<Float3>*, const SubPatchNet<Float2>*> at(const SubPatch& sub) {
        const int slot = subPatchSlot(sub.level, sub.block);
        if (nets[slot].level < 0) {
            EXPECT_TRUE(build(coeffs.data(), sub, nets[slot]));
            EXPECT_TRUE(build(uvCoeffs.data(), sub, uvNets[slot]));
        }
        return {&nets[slot], &uvNets[slot]};
    }
};

// (u, v) of (s, t) in sub-patch (level, block).
std::pair<double, double> patchParams(int level, int block, double s, double t) {
    const double h = std::ldexp(1.0, -(level + 1));
    return {h * (s + (block == 2 ? 0.0 : 1.0)), h * (t + (block == 0 ? 0.0 : 1.0))};
}

// Inner points of every sub-patch at every level, and points next to the
// corner and the edges down to the last level of the nets.
std::vector<std::pair<double, double>> samples() {
    std::vector<std::pair<double, double>> params;
    for (int level = 0; level < kSubPatchLevels; ++level) {
        for (int block = 0; block < 3; ++block) {
            for (double s : {0.05, 0.3, 0.7, 0.95}) {
                for (double t : {0.05, 0.3, 0.7, 0.95}) {
                    params.push_back(patchParams(level, block, s, t));
                }
            }
        }
    }
    const double deep = std::ldexp(1.0, 1 - kSubPatchLevels);
    for (const auto& p : {std::pair{deep, deep},
                          {deep, 0.0},
                          {0.0, deep},
                          {deep, 0.5 * deep},
                          {2 * deep, deep},
                          {deep, 1.0},
                          {1.0, deep},
                          {1.0, 1.0},
                          {0.5, 0.5}}) {
        params.push_back(p);
    }
    return params;
}

// Largest side of the bounding box of the points.
float extent(const std::vector<Float3>& points) {
    float size = 0.0f;
    for (int d = 0; d < 3; ++d) {
        float lo = points[0][d], hi = points[0][d];
        for (const Float3& p : points) {
            lo = std::min(lo, p[d]);
            hi = std::max(hi, p[d]);
        }
        size = std::max(size, hi - lo);
    }
    return size;
}

// Sum over i >= 1 of |lambda_i^n' c_i| (and the Jordan term's): the size of
// the terms that the derivatives at level n' are summed from, before the
// factor 2^(n'+1) per derivative.
double termSize(const Configuration& c, const std::vector<Float3>& coeffs, int level) {
    const double* eigenvalues =
        c.boundary ? boundaryEigenData + boundaryEigenIndex[c.valence - 2].eigenvalues
                   : interiorEigenData + interiorEigenOffsets[(c.valence - 3) * 5];
    double size = 0.0;
    for (int i = 1; i < c.K; ++i) size += std::pow(eigenvalues[i], level) * maxAbs(coeffs[i]);
    const JordanPair pair = boundaryJordanPair(c.valence);
    if (c.boundary && pair.index >= 0 && level > 0) {
        size += level * std::pow(pair.lambda, level - 1) * maxAbs(coeffs[pair.index + 1]);
    }
    return size;
}

// Both sides round the same products to float and add them in float in
// different orders, so they differ by rounding: a few ulps of the largest
// terms. Positions: c_0 and the level-0 terms are of the size of the
// points, and 1e-6 of the patch's extent is some 16 ulps of that (measured
// up to 4.6e-7 over six seeds and a denser grid). Derivatives: 1e-5 of the
// Jacobian or Hessian, and one ulp of the terms they are summed from,
// which at level 0 of a high valence exceed them fiftyfold (measured up to
// 0.12 of this bound). Second derivatives are compared with the sum
// without c_0: its second derivative is nothing, but the sum gives it the
// double rounding of its weights' zero sum, about 1e-16 times 4^(n'+1),
// up to 1e-4 of c_0 at level 19; the nets leave c_0 out.
constexpr float kPositionTol = 1e-6f;
constexpr float kDerivativeTol = 1e-5f;
constexpr double kUlp = 0x1p-24;

TEST(SubPatchNet, MatchesTheEigenbasisSum) {
    const std::vector<std::pair<double, double>> params = samples();
    std::set<std::pair<int, int>> met;
    for (const Configuration& c : everyConfiguration()) {
        SCOPED_TRACE(c.name());
        const std::vector<Float3> points =
            randomPoints(c.K, 7 * c.valence + c.k + 300 * c.boundary);
        const EigenPatchCase patch(c, points);
        EigenPatchCase withoutConstant = patch;
        withoutConstant.coeffs[0] = {0.0f, 0.0f, 0.0f};
        NetCache cache(c, points, patch.coeffs);
        const float size = extent(points);
        for (const auto& [u, v] : params) {
            const SubPatch sub = selectSubPatch(u, v);
            met.insert({sub.level, sub.block});
            const auto [net, uvNet] = cache.at(sub);
            Double3 P, Pu, Pv, Puu, Pvv, Puv, Q, Qu, Qv, Quu, Qvv, Quv, value;
            patch.eval(u, v, P, Pu, Pv);
            withoutConstant.second(u, v, Puu, Pvv, Puv);
            evalSubPatchNet(*net, sub, Q, Qu, Qv);
            evalSubPatchNetSecond(*net, sub, Quu, Qvv, Quv);
            evalSubPatchNetValue(*net, sub, value);
            addTo(patch.origin, Q);
            addTo(patch.origin, value);
            SCOPED_TRACE(testing::Message() << "(u, v) = (" << u << ", " << v << "), level "
                                            << sub.level << ", block " << sub.block);
            EXPECT_LT(maxDiff(P, Q), kPositionTol * size);
            const double terms = termSize(c, patch.coeffs, sub.level);
            const double first = std::ldexp(terms, sub.level + 1);
            const double tol1 = kDerivativeTol * largest({Pu, Pv}) + kUlp * first;
            EXPECT_LT(maxDiff(Pu, Qu), tol1);
            EXPECT_LT(maxDiff(Pv, Qv), tol1);
            const double second = std::ldexp(terms, 2 * (sub.level + 1));
            const double tol2 = kDerivativeTol * largest({Puu, Pvv, Puv}) + kUlp * second;
            EXPECT_LT(maxDiff(Puu, Quu), tol2);
            EXPECT_LT(maxDiff(Pvv, Qvv), tol2);
            EXPECT_LT(maxDiff(Puv, Quv), tol2);
            EXPECT_EQ(value, Q);

            // The texture forms run the same operations per component.
            Double2 T, Tu, Tv, uvValue;
            evalSubPatchNetUV(*uvNet, sub, T, Tu, Tv);
            evalSubPatchNetUVValue(*uvNet, sub, uvValue);
            for (int d = 0; d < 2; ++d) {
                T[d] += cache.uvOrigin[d];
                uvValue[d] += cache.uvOrigin[d];
            }
            EXPECT_TRUE(sameBits(T, Q) && sameBits(Tu, Qu) && sameBits(Tv, Qv));
            EXPECT_EQ(uvValue, T);
        }
    }
    // Every (level, block) of the nets.
    EXPECT_EQ(met.size(), std::size_t{3 * kSubPatchLevels});
}

TEST(SubPatchNet, RefusesWhatTheTablesDoNotHold) {
    const std::vector<Float3> coeffs(2 * kMaxValence + 16, Float3{1.0f, 2.0f, 3.0f});
    struct Case {
        bool boundary;
        int valence, k, K, level, block;
    };
    const Case cases[] = {
        {false, 1, 0, 10, 0, 0},  {false, 513, 0, 1034, 0, 0}, {false, 5, 0, 18, -1, 0},
        {false, 5, 0, 18, 20, 0}, {false, 5, 0, 18, 3, 3},     {false, 5, 0, 18, 3, -1},
        {true, 1, 0, 9, 0, 0},    {true, 513, 0, 1032, 0, 0},  {true, 6, 3, 19, 0, 0},
        {true, 6, -1, 18, 0, 0},  {true, 6, 0, 19, 0, 0},      {true, 6, 1, 18, 0, 0},
        {true, 2, 0, 10, 0, 0},   {true, 6, 1, 19, 20, 0},     {true, 6, 1, 19, 0, 3},
    };
    for (const Case& c : cases) {
        SubPatchNet<Float3> net;
        net.level = 7;
        SubPatchNet<Float2> uvNet;
        uvNet.level = 7;
        const std::vector<Float2> uv(coeffs.size());
        bool built, uvBuilt;
        if (c.boundary) {
            built =
                buildBoundarySubPatchNet(c.valence, c.k, coeffs.data(), c.K, c.level, c.block, net);
            uvBuilt =
                buildBoundarySubPatchNet(c.valence, c.k, uv.data(), c.K, c.level, c.block, uvNet);
        } else {
            built = buildInteriorSubPatchNet(c.valence, coeffs.data(), c.level, c.block, net);
            uvBuilt = buildInteriorSubPatchNet(c.valence, uv.data(), c.level, c.block, uvNet);
        }
        SCOPED_TRACE(testing::Message()
                     << "boundary " << c.boundary << ", valence " << c.valence << ", k " << c.k
                     << ", K " << c.K << ", level " << c.level << ", block " << c.block);
        EXPECT_FALSE(built);
        EXPECT_FALSE(uvBuilt);
        EXPECT_EQ(net.level, 7);
        EXPECT_EQ(uvNet.level, 7);
    }
    // The edges of the ranges are accepted.
    SubPatchNet<Float3> net;
    EXPECT_TRUE(buildInteriorSubPatchNet(kMaxInteriorValence, coeffs.data(), 19, 2, net));
    EXPECT_TRUE(buildBoundarySubPatchNet(20, 9, coeffs.data(), 47, 0, 0, net));
    EXPECT_TRUE(buildBoundarySubPatchNet(2, 0, coeffs.data(), 9, 19, 1, net));
}

}  // namespace
}  // namespace qelsubd::test
