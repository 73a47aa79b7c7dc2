// Evaluation at and next to an extraordinary vertex: the vertex is its limit
// point with the limit normal, a point on an edge is the same from both
// faces, and derivatives next to an edge are those of the surface there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/NearCorner.h"

namespace qelsubd::test {
namespace {

struct FanCase {
    bool boundary;
    int valence;
};

void PrintTo(const FanCase& c, std::ostream* out) {
    *out << (c.boundary ? "boundary " : "interior ") << c.valence;
}

std::vector<FanCase> fanCases() {
    std::vector<FanCase> cases;
    for (int N : {3, 5, 6, 8, 13, 20}) cases.push_back({false, N});
    for (int n : {2, 4, 5, 6, 7, 12, 20}) cases.push_back({true, n});
    return cases;
}

// Vertex 0 at the centre; an open fan of n - 1 sectors has boundary
// valence n there. Texture coordinates are shared, so they are continuous
// across the spokes too.
MeshData fanAt(const FanCase& c) {
    MeshData mesh =
        c.boundary ? fanMesh(c.valence - 1, 2, false, false) : fanMesh(c.valence, 2, true, false);
    bendAndJitter(mesh, 0.08f);
    return mesh;
}

class ExtraordinaryVertex : public ::testing::TestWithParam<FanCase> {};

// The corner of every face at the vertex: getLimitPosition of the vertex
// (positions within 1e-6 of the mesh's size) and P_u x P_v along the
// limit normal.
TEST_P(ExtraordinaryVertex, CornerIsTheLimitPointWithTheLimitNormal) {
    const MeshData data = fanAt(GetParam());
    auto mesh = buildMesh(data);
    const float* limit = mesh->getLimitPosition(0);
    const Vec want{limit[0], limit[1], limit[2]};
    int corners = 0;
    for (int f = 0; f < mesh->getNumFaces(false); ++f) {
        const int c = cornerAt(*mesh, f, 0);
        if (c < 0) continue;
        ++corners;
        double u, v;
        nearCorner(c, 0.0, 0.0, u, v);
        Vec P, Pu, Pv;
        ASSERT_TRUE(mesh->evaluatePosition(f, u, v, P.data(), Pu.data(), Pv.data()));
        SCOPED_TRACE("face " + std::to_string(f));
        EXPECT_LE(length(minus(P, want)), 1e-6 * meshSize(data));
        Vec normal;
        ASSERT_TRUE(limitNormal(*mesh, f, c, normal));
        EXPECT_LE(angle(cross(Pu, Pv), normal), 1e-5);
    }
    EXPECT_EQ(corners, GetParam().boundary ? GetParam().valence - 1 : GetParam().valence);
}

// Points on the spoke between two faces, from the vertex (1e-12, below
// the old floor) out to 0.4: positions and texture coordinates agree to
// 1e-7 of the face's size.
TEST_P(ExtraordinaryVertex, EdgePointsAgreeFromBothFaces) {
    auto mesh = buildMesh(fanAt(GetParam()));
    int pairs = 0;
    for (int f = 0; f < mesh->getNumFaces(false); ++f) {
        const int c = cornerAt(*mesh, f, 0);
        if (c < 0) continue;
        const int* fc = mesh->getFaceVertexIndices(f);
        const float* a = mesh->getVertexPosition(fc[c]);
        const float* b = mesh->getVertexPosition(fc[(c + 2) % 4]);
        const double size = length({double(a[0]) - b[0], double(a[1]) - b[1], double(a[2]) - b[2]});
        for (int g = 0; g < mesh->getNumFaces(false); ++g) {
            const int cg = cornerAt(*mesh, g, 0);
            if (g == f || cg < 0 || mesh->getFaceVertexIndices(g)[(cg + 3) % 4] != fc[(c + 1) % 4])
                continue;
            ++pairs;
            for (double d : {0.0, 1e-12, 1e-9, 1e-7, 5e-7, 2e-6, 1e-3, 0.1, 0.4}) {
                double uf, vf, ug, vg;
                nearCorner(c, d, 0.0, uf, vf);
                nearCorner(cg, 0.0, d, ug, vg);
                Vec A, B;
                ASSERT_TRUE(mesh->evaluatePosition(f, uf, vf, A.data(), nullptr, nullptr));
                ASSERT_TRUE(mesh->evaluatePosition(g, ug, vg, B.data(), nullptr, nullptr));
                double s0, t0, s1, t1;
                ASSERT_TRUE(mesh->evaluateUV(f, uf, vf, &s0, &t0));
                ASSERT_TRUE(mesh->evaluateUV(g, ug, vg, &s1, &t1));
                SCOPED_TRACE("faces " + std::to_string(f) + ", " + std::to_string(g) + " at " +
                             std::to_string(d));
                EXPECT_LE(length(minus(A, B)), 1e-7 * size);
                EXPECT_LE(std::hypot(s0 - s1, t0 - t1), 1e-7);  // texture space of size 1
            }
        }
    }
    const FanCase& c = GetParam();
    EXPECT_EQ(pairs, c.boundary ? c.valence - 2 : c.valence);
}

// Next to an edge and near the vertex (levels up to 18), derivatives
// against central differences of positions with a step of a quarter of
// the distance to the edge: truncation (h / d)^2 with d the distance to
// the vertex, some 1e-4.
TEST_P(ExtraordinaryVertex, DerivativesNextToAnEdgeMatchDifferences) {
    auto mesh = buildMesh(fanAt(GetParam()));
    const int f = 0;
    const int c = cornerAt(*mesh, f, 0);
    ASSERT_GE(c, 0);
    for (double along : {2e-6, 3e-5}) {
        for (double off : {1e-7, 4e-7}) {
            for (bool swap : {false, true}) {
                const double a = swap ? off : along;
                const double b = swap ? along : off;
                const double h = off / 4;
                double u, v;
                nearCorner(c, a, b, u, v);
                Vec P, Pu, Pv, r, l, t, d;
                ASSERT_TRUE(mesh->evaluatePosition(f, u, v, P.data(), Pu.data(), Pv.data()));
                mesh->evaluatePosition(f, u + h, v, r.data(), nullptr, nullptr);
                mesh->evaluatePosition(f, u - h, v, l.data(), nullptr, nullptr);
                mesh->evaluatePosition(f, u, v + h, t.data(), nullptr, nullptr);
                mesh->evaluatePosition(f, u, v - h, d.data(), nullptr, nullptr);
                const double scale = std::max(length(Pu), length(Pv));
                SCOPED_TRACE(testing::Message() << "(u, v) = (" << u << ", " << v << ")");
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(Pu[k], (r[k] - l[k]) / (2 * h), 1e-3 * scale);
                    EXPECT_NEAR(Pv[k], (t[k] - d[k]) / (2 * h), 1e-3 * scale);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fans, ExtraordinaryVertex, ::testing::ValuesIn(fanCases()),
                         [](const ::testing::TestParamInfo<FanCase>& param) {
                             return std::string(param.param.boundary ? "Boundary" : "Interior") +
                                    std::to_string(param.param.valence);
                         });

}  // namespace
}  // namespace qelsubd::test
