// The face, edge and vertex rules of one refinement step.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "refine/ValenceWeights.h"
#include "support/RefineMeshes.h"

namespace qelsubd::test {
namespace {

// Points go through a handful of single-precision sums and products;
// 1e-6 on coordinates of size about 1 is a few float epsilons.
constexpr float kTol = 1e-6f;

void expectPoint(const Float3& actual, double x, double y, double z) {
    EXPECT_NEAR(actual[0], x, kTol);
    EXPECT_NEAR(actual[1], y, kTol);
    EXPECT_NEAR(actual[2], z, kTol);
}

// Independent form of the Catmull-Clark vertex rule, in double:
// (F + 2R + (n - 3) v) / n with F the mean of the face centroids and R the
// mean of the edge midpoints around v.
std::array<double, 3> referenceVertexPoint(const MeshData& mesh, int v) {
    auto at = [&](int i, int k) { return static_cast<double>(mesh.positions[3 * i + k]); };
    std::array<double, 3> faceMean{}, edgeMean{};
    // Two faces that share an edge both name its far end. The set keeps that vertex once, so its
    // size is the number of edges at v.
    std::set<int> neighbours;
    int faces = 0;
    int offset = 0;
    for (int n : mesh.faceVertexCounts) {
        const int* c = &mesh.faceVertexIndices[offset];
        for (int i = 0; i < n; ++i) {
            if (c[i] != v) continue;
            ++faces;
            for (int k = 0; k < 3; ++k) {
                double centroid = 0;
                for (int j = 0; j < n; ++j) centroid += at(c[j], k);
                faceMean[k] += centroid / n;
            }
            // The next and the previous corner, wrapping at the ends of the list: in a quad,
            // corner 0 has the neighbours 1 and 3. Adding n before the subtraction keeps the index
            // from going negative.
            neighbours.insert(c[(i + 1) % n]);
            neighbours.insert(c[(i + n - 1) % n]);
        }
        offset += n;
    }
    // Around an interior vertex there are as many faces as edges. A boundary vertex has more edges
    // than faces and follows the curve rule instead, so this reference does not apply to it.
    const double valence = static_cast<double>(neighbours.size());
    for (int u : neighbours)
        for (int k = 0; k < 3; ++k) edgeMean[k] += (at(v, k) + at(u, k)) / 2.0;
    std::array<double, 3> result;
    for (int k = 0; k < 3; ++k) {
        // faceMean and edgeMean are still sums here and are divided by their counts in this
        // expression. At valence 3 the last term vanishes, and v counts only through the centroids
        // and midpoints. A vertex without faces would divide by zero.
        result[k] =
            (faceMean[k] / faces + 2.0 * edgeMean[k] / valence + (valence - 3.0) * at(v, k)) /
            valence;
    }
    return result;
}

TEST(PointRules, SingleQuadPointsWithAndWithoutHardCorners) {
    // gridMesh(1, 1): vertices (0,0) (1,0) (0,1) (1,1), face 0 1 3 2.
    for (bool hard : {false, true}) {
        SCOPED_TRACE(hard);
        auto mesh = buildMesh(gridMesh(1, 1));
        mesh->setIs3dBndHard(hard);
        mesh->subdivide(1);
        const auto& p = impl(*mesh).mesh.positions;
        // 4 old vertices, 1 face point and 4 edge points, in that order. The edge points follow
        // the sides of the face as it lists them.
        ASSERT_EQ(p.size(), 9u);
        expectPoint(p[4], 0.5, 0.5, 0);  // face point
        expectPoint(p[5], 0.5, 0, 0);    // edge 0-1
        expectPoint(p[6], 1, 0.5, 0);    // edge 1-3
        expectPoint(p[7], 0.5, 1, 0);    // edge 3-2
        expectPoint(p[8], 0, 0.5, 0);    // edge 2-0
        if (hard) {
            expectPoint(p[0], 0, 0, 0);
            expectPoint(p[3], 1, 1, 0);
        } else {
            // A smooth corner takes 6/8 of itself and 1/8 of each boundary neighbour. For vertex
            // 0, x is (6 * 0 + 1 + 0) / 8 = 0.125, and for vertex 3 it is (6 * 1 + 1 + 0) / 8 =
            // 0.875.
            expectPoint(p[0], 0.125, 0.125, 0);
            expectPoint(p[3], 0.875, 0.875, 0);
        }
    }
}

TEST(PointRules, InteriorVerticesFollowTheVertexRule) {
    // Valence 3 (cube), 5 and 3 (fans, centre vertex 0).
    const std::vector<std::pair<MeshData, std::vector<int>>> cases = {
        {skewedCubeMesh(), {0, 1, 2, 3, 4, 5, 6, 7}}, {fanMesh(5), {0}}, {fanMesh(3), {0}}};
    for (const auto& [data, vertices] : cases) {
        auto mesh = buildMesh(data);
        mesh->subdivide(1);
        for (int v : vertices) {
            SCOPED_TRACE(v);
            const auto expected = referenceVertexPoint(data, v);
            // Refinement keeps the indices of old vertices, so entry v of the refined mesh is the
            // moved vertex v, while the reference is worked out from the unrefined data.
            expectPoint(impl(*mesh).mesh.positions[v], expected[0], expected[1], expected[2]);
        }
    }
}

TEST(PointRules, FlatRegularGridInteriorVertexStaysPut) {
    auto mesh = buildMesh(gridMesh(2, 2));
    mesh->subdivide(1);
    const Float3 centre = impl(*mesh).mesh.positions[4];
    // Exact equality holds because the valence 4 weights, 1/2 and 1/16, are powers of two and the
    // grid coordinates are small whole numbers, so nothing is rounded.
    EXPECT_EQ(centre, (Float3{1.0f, 1.0f, 0.0f}));
}

TEST(PointRules, BoundaryVerticesTakeTheCurveRuleAndHardCornersStay) {
    // Fan of 4: ring vertices 1, 3, 5, 7 lie between two faces, 2, 4, 6, 8
    // are corners of one face.
    const MeshData data = fanMesh(4);
    auto at = [&](int i) {
        return Float3{data.positions[3 * i], data.positions[3 * i + 1], data.positions[3 * i + 2]};
    };
    for (bool hard : {false, true}) {
        SCOPED_TRACE(hard);
        auto mesh = buildMesh(data);
        mesh->setIs3dBndHard(hard);
        mesh->subdivide(1);
        const auto& p = impl(*mesh).mesh.positions;
        for (int ring = 0; ring < 8; ++ring) {
            const int v = 1 + ring;
            // a and b are the ring neighbours on either side, wrapping around the eight ring
            // vertices: for ring 0, which is vertex 1, they are vertices 8 and 2.
            const Float3 a = at(1 + (ring + 7) % 8), b = at(1 + (ring + 1) % 8), c = at(v);
            const bool corner = ring % 2 == 1;
            if (corner && hard) {
                // Compared exactly, since a hard corner is not recomputed at all.
                EXPECT_EQ(p[v], c);
                continue;
            }
            expectPoint(p[v], (6.0 * c[0] + a[0] + b[0]) / 8.0, (6.0 * c[1] + a[1] + b[1]) / 8.0,
                        (6.0 * c[2] + a[2] + b[2]) / 8.0);
        }
    }
}

TEST(PointRules, VertexThatNoFaceUsesKeepsItsPosition) {
    MeshData data = gridMesh(1, 1);
    // The extra point becomes vertex 4. It has no neighbours to average, and the weights for
    // valence 0 are all zero, so putting it through the vertex rule would pull it to the origin.
    data.positions.insert(data.positions.end(), {5.0f, -2.0f, 3.0f});
    auto mesh = buildMesh(data);
    mesh->subdivide(2);
    EXPECT_EQ(impl(*mesh).mesh.positions[4], (Float3{5.0f, -2.0f, 3.0f}));
}

TEST(PointRules, LinearModeKeepsOldPointsAndAveragesTextureEdges) {
    MeshData data = gridMesh(2, 2);
    // Without the lift the mesh would be flat, and z could not tell a two-point from a four-point
    // average. The face points beside edge 1-4 have z = 0.25, so four points would give (0 + 1 +
    // 0.25 + 0.25) / 4 = 0.375, while the test expects the midpoint 0.5.
    data.positions[3 * 4 + 2] = 1.0f;  // lift the centre
    data.uvs[2 * 4] = 0.6f;            // and move its texture coordinate
    data.uvs[2 * 4 + 1] = 0.55f;
    auto mesh = buildMesh(data);
    mesh->setIsLinearInterpolation(true);
    mesh->subdivide(1);
    QelSubdImpl& m = impl(*mesh);
    for (int v = 0; v < 9; ++v)
        EXPECT_EQ(m.mesh.positions[v], (Float3{data.positions[3 * v], data.positions[3 * v + 1],
                                               data.positions[3 * v + 2]}));
    for (int t = 0; t < 9; ++t)
        EXPECT_EQ(m.mesh.uvs[t], (Float2{data.uvs[2 * t], data.uvs[2 * t + 1]}));
    // Edge 1 runs 1-4 between faces 0 and 1; with 9 vertices and 4 faces
    // its edge point and its edge coordinate are both number 14.
    expectPoint(m.mesh.positions[14], 1.0, 0.5, 0.5);
    // The 9 old coordinates come first, so the coordinates of faces 0 and 1 are numbers 9 and 10.
    const Float2 t0 = m.mesh.uvs[9], t1 = m.mesh.uvs[10];  // face coordinates of faces 0 and 1
    const Float2 edge = m.mesh.uvs[14];
    for (int k = 0; k < 2; ++k) {
        const float fourPoint =
            (((data.uvs[2 * 1 + k] + data.uvs[2 * 4 + k]) + t0[k]) + t1[k]) * 0.25f;
        EXPECT_FLOAT_EQ(edge[k], fourPoint);
    }
    // The plain midpoint of the two ends has to differ, or the check above could not tell which
    // average was used.
    EXPECT_NE(edge[0], (data.uvs[2] + data.uvs[8]) * 0.5f);
}

TEST(ValenceWeightsTable, FollowsTheFormulasBelowAndAboveTheTable) {
    struct Case {
        int n;
        double w0, w1, w2, w3, w4;
    };
    // From n = 2 on the rows follow w0 = (n - 2) / n, w1 = 1 / n², w2 = (n - 1) / (n + 5), w3 = 2
    // / (n (n + 5)) and w4 = 2 w3. For n = 4 that is 1/2, 1/16, 3/9, 2/36 and 4/36. The rows for 0
    // and 1 are all zero.
    const Case cases[] = {{0, 0, 0, 0, 0, 0},
                          {1, 0, 0, 0, 0, 0},
                          {2, 0, 1.0 / 4, 1.0 / 7, 1.0 / 7, 2.0 / 7},
                          {3, 1.0 / 3, 1.0 / 9, 1.0 / 4, 1.0 / 12, 1.0 / 6},
                          {4, 1.0 / 2, 1.0 / 16, 1.0 / 3, 1.0 / 18, 1.0 / 9},
                          {21, 19.0 / 21, 1.0 / 441, 10.0 / 13, 1.0 / 273, 2.0 / 273}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // The returned reference may point into scratch, so scratch has to live as long as w is
        // read.
        ValenceWeights scratch;
        const ValenceWeights& w = getValenceWeights(c.n, scratch);
        EXPECT_DOUBLE_EQ(w.w0, c.w0);
        EXPECT_DOUBLE_EQ(w.w1, c.w1);
        EXPECT_DOUBLE_EQ(w.w2, c.w2);
        EXPECT_DOUBLE_EQ(w.w3, c.w3);
        EXPECT_DOUBLE_EQ(w.w4, c.w4);
    }
}

}  // namespace
}  // namespace qelsubd::test
