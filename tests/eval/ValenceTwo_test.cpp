// Interior vertices of valence 2 next to the vertex: the refined copies
// show the same surface there, the corner is the limit point, a point on
// either edge is the same from both faces, and curvature is that of the
// refined copies next to the vertex and has no value at it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/NearCorner.h"
#include "support/ValenceTwoMeshes.h"

namespace qelsubd::test {
namespace {

using Case = ValenceTwoMesh;

struct Corner {
    int face;
    int corner;
};

// The two faces at vertex v, with the corner each has there.
std::vector<Corner> cornersAt(QelSubd& mesh, int v) {
    std::vector<Corner> out;
    for (int f = 0; f < mesh.getNumFaces(false); ++f) {
        const int* c = mesh.getFaceVertexIndices(f);
        for (int k = 0; k < 4; ++k)
            if (c[k] == v) out.push_back({f, k});
    }
    return out;
}

double distance(const double* a, const double* b, int n) {
    double sum = 0.0;
    for (int k = 0; k < n; ++k) sum += (a[k] - b[k]) * (a[k] - b[k]);
    return std::sqrt(sum);
}

class ValenceTwo : public ::testing::TestWithParam<Case> {};

// Random samples seldom come near a vertex; these stand at 1e-9 to 0.3
// from each one, where the refined copies evaluate the same points at up
// to eight times the distance.
TEST_P(ValenceTwo, RefinedCopiesAgreeNextToTheVertex) {
    const Case& c = GetParam();
    const std::vector<int> vertices = interiorValenceTwoVertices(c.mesh);
    ASSERT_FALSE(vertices.empty());
    const double tolerance = 1e-6 * meshSize(c.mesh);
    auto original = buildMesh(c.mesh, true);
    for (int level = 1; level <= 3; ++level) {
        auto refined = buildMesh(c.mesh, true);
        refined->setIsUVBndHard(false);
        refined->subdivide(level);
        refined->setIsCageFaceEvaluation(true);
        for (int v : vertices) {
            const std::vector<Corner> corners = cornersAt(*original, v);
            ASSERT_EQ(corners.size(), 2u) << "vertex " << v;
            for (const Corner& k : corners) {
                for (const auto& [a, b] :
                     {std::pair{1e-9, 3e-9}, std::pair{8.9e-6, 9.2e-6}, std::pair{1e-3, 2e-4},
                      std::pair{0.02, 0.05}, std::pair{0.3, 0.1}}) {
                    double u, w;
                    nearCorner(k.corner, a, b, u, w);
                    SCOPED_TRACE(testing::Message() << "level " << level << ", face " << k.face
                                                    << " at (" << u << ", " << w << ")");
                    double p0[3], p1[3];
                    ASSERT_TRUE(original->evaluatePosition(k.face, u, w, p0, nullptr, nullptr));
                    ASSERT_TRUE(refined->evaluatePosition(k.face, u, w, p1, nullptr, nullptr));
                    EXPECT_LE(distance(p0, p1, 3), tolerance);
                    if (!c.closed) continue;
                    double t0[2], t1[2];
                    ASSERT_TRUE(original->evaluateUV(k.face, u, w, &t0[0], &t0[1]));
                    ASSERT_TRUE(refined->evaluateUV(k.face, u, w, &t1[0], &t1[1]));
                    EXPECT_LE(distance(t0, t1, 2), 1e-6);  // texture space of size 1
                }
            }
        }
    }
}

// The corner of both faces is the vertex's limit point; along both edges
// the faces give the same points, down to below the old floor.
TEST_P(ValenceTwo, CornerIsTheLimitPointAndEdgesAgree) {
    const Case& c = GetParam();
    const double tolerance = 1e-6 * meshSize(c.mesh);
    auto mesh = buildMesh(c.mesh);
    for (int v : interiorValenceTwoVertices(c.mesh)) {
        const std::vector<Corner> k = cornersAt(*mesh, v);
        ASSERT_EQ(k.size(), 2u);
        const float* limit = mesh->getLimitPosition(v);
        const double want[3] = {limit[0], limit[1], limit[2]};
        for (const Corner& one : k) {
            double u, w, P[3];
            nearCorner(one.corner, 0.0, 0.0, u, w);
            ASSERT_TRUE(mesh->evaluatePosition(one.face, u, w, P, nullptr, nullptr));
            EXPECT_LE(distance(P, want, 3), tolerance) << "vertex " << v;
        }
        for (double d : {0.0, 1e-12, 1e-7, 2e-6, 1e-3, 0.1, 0.5}) {
            // Edge k[0].corner of the first face is edge k[1].corner - 1 of
            // the second, and the other way round.
            for (bool first : {true, false}) {
                double u0, w0, u1, w1;
                nearCorner(k[0].corner, first ? d : 0.0, first ? 0.0 : d, u0, w0);
                nearCorner(k[1].corner, first ? 0.0 : d, first ? d : 0.0, u1, w1);
                double A[3], B[3], s[2], t[2];
                ASSERT_TRUE(mesh->evaluatePosition(k[0].face, u0, w0, A, nullptr, nullptr));
                ASSERT_TRUE(mesh->evaluatePosition(k[1].face, u1, w1, B, nullptr, nullptr));
                ASSERT_TRUE(mesh->evaluateUV(k[0].face, u0, w0, &s[0], &s[1]));
                ASSERT_TRUE(mesh->evaluateUV(k[1].face, u1, w1, &t[0], &t[1]));
                SCOPED_TRACE(testing::Message() << "vertex " << v << " at " << d);
                EXPECT_LE(distance(A, B, 3), tolerance);
                EXPECT_LE(distance(s, t, 2), 1e-6);
            }
        }
    }
}

// Curvature grows like the inverse distance towards the vertex and has
// no value at it; next to it, the copy refined twice (where the point lies
// four times farther out) agrees. To 1e-2 only: the tangents there are
// far from orthogonal (on the pillows 0.02 of a right angle at 1e-4), and
// the reference's single-precision control points round more with every
// step (up to 4e-3 of the curvature measured there).
TEST_P(ValenceTwo, CurvatureNextToTheVertexAndNoneAtIt) {
    const Case& c = GetParam();
    auto mesh = buildMesh(c.mesh, true);
    auto refined = buildMesh(c.mesh, true);
    refined->subdivide(2);
    refined->setIsCageFaceEvaluation(true);
    for (int v : interiorValenceTwoVertices(c.mesh)) {
        for (const Corner& k : cornersAt(*mesh, v)) {
            double u, w, ku = 7, kv = 7;
            nearCorner(k.corner, 0.0, 0.0, u, w);
            EXPECT_FALSE(mesh->evaluateCurvature(k.face, u, w, &ku, &kv));
            EXPECT_EQ(ku, 7.0);
            for (double d : {1e-2, 1e-4}) {
                nearCorner(k.corner, d, 0.6 * d, u, w);
                double wantU, wantV;
                ASSERT_TRUE(mesh->evaluateCurvature(k.face, u, w, &ku, &kv));
                ASSERT_TRUE(refined->evaluateCurvature(k.face, u, w, &wantU, &wantV));
                const double scale = std::max(std::abs(wantU), std::abs(wantV));
                SCOPED_TRACE(testing::Message() << "vertex " << v << " at " << d);
                EXPECT_LE(std::abs(ku - wantU), 1e-2 * scale);
                EXPECT_LE(std::abs(kv - wantV), 1e-2 * scale);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, ValenceTwo, ::testing::ValuesIn(valenceTwoMeshes()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             return param.param.name;
                         });

}  // namespace
}  // namespace qelsubd::test
