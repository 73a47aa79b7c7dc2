#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/GatherMeshes.h"

namespace qelsubd::test {
namespace {

using Double3 = std::array<double, 3>;

// Sums of a few dozen float points of size <= 3 (one ulp is 2.4e-7):
// 1e-5 leaves room for their rounding and nothing for a wrong weight.
constexpr double kTol = 1e-5;

Double3 vertexD(const MeshData& mesh, int v) {
    return {mesh.positions[3 * v], mesh.positions[3 * v + 1], mesh.positions[3 * v + 2]};
}

int cornerVertex(const MeshData& mesh, int face, int corner) {
    return mesh.faceVertexIndices[4 * face + corner];
}

Double3 facePointD(const MeshData& mesh, int face) {
    Double3 sum{};
    for (int c = 0; c < 4; ++c) {
        const Double3 p = vertexD(mesh, cornerVertex(mesh, face, c));
        for (int i = 0; i < 3; ++i) sum[i] += p[i] / 4.0;
    }
    return sum;
}

int cornerEdge(const QelSubdImpl& impl, int face, int corner) {
    return impl.topology.cornerEdges[impl.mesh.faceOffsets[face] + corner];
}

void expectNear(const Float3& got, const Double3& want, double tol = kTol) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << "component " << i;
}

void expectXY(const Float2& uv, const Float3& p) {
    // The same operations in the same order on the same floats.
    EXPECT_NEAR(uv[0], p[0], 1e-6);
    EXPECT_NEAR(uv[1], p[1], 1e-6);
}

class InteriorVertex : public ::testing::TestWithParam<int> {};

// Around the centre of a closed fan the walk meets the sectors in order:
// F_j = sector s+j, E_j = spoke s+j.
TEST_P(InteriorVertex, RingInWalkOrderAndTheVertexRule) {
    const int N = GetParam();
    const StarMesh star = starMesh(N, 2, true);
    auto impl = buildImpl(star.data);
    const int s = 1;
    VertexRing ring;
    Float3 point{};
    ASSERT_TRUE(computeVertexPoint(impl->gatherMesh(), star.face(s, 0, 0), 0, ring, false, point));
    ASSERT_EQ(ring.faces.size(), static_cast<size_t>(N));
    ASSERT_EQ(ring.edges.size(), static_cast<size_t>(N));
    EXPECT_EQ(ring.count, 0);
    for (int j = 0; j < N; ++j) {
        const int sector = (s + j) % N;
        EXPECT_EQ(ring.faces[j], star.face(sector, 0, 0)) << j;
        const int spokeEdge = j == 0 ? cornerEdge(*impl, star.face(s, 0, 0), 0)
                                     : cornerEdge(*impl, star.face((s + j - 1) % N, 0, 0), 3);
        EXPECT_EQ(ring.edges[j], spokeEdge) << j;
    }

    // v' = (Q + 2R + (N - 3) v) / N with Q the mean face point and R the
    // mean edge midpoint.
    const Double3 v = vertexD(star.data, 0);
    Double3 Q{}, R{};
    for (int k = 0; k < N; ++k) {
        const Double3 f = facePointD(star.data, star.face(k, 0, 0));
        const Double3 e = vertexD(star.data, cornerVertex(star.data, star.face(k, 0, 0), 1));
        for (int i = 0; i < 3; ++i) {
            Q[i] += f[i] / N;
            R[i] += (v[i] + e[i]) / 2.0 / N;
        }
    }
    Double3 want;
    for (int i = 0; i < 3; ++i) want[i] = (Q[i] + 2.0 * R[i] + (N - 3.0) * v[i]) / N;
    expectNear(point, want);

    // An interior edge point of the ring is the mean of its ends and its two
    // face points.
    const Double3 e = vertexD(star.data, cornerVertex(star.data, star.face(s, 0, 0), 3));
    const Double3 f0 = facePointD(star.data, star.face(s, 0, 0));
    const Double3 f1 = facePointD(star.data, star.face((s + 1) % N, 0, 0));
    Double3 edgeWant;
    for (int i = 0; i < 3; ++i) edgeWant[i] = (v[i] + e[i] + f0[i] + f1[i]) / 4.0;
    expectNear(computeEdgePoint(impl->gatherMesh(), ring.edges[1]), edgeWant);
}

// Texture coordinates equal (x, y): the texture-coordinate walk must give
// the x and y of every position point, list by list.
TEST_P(InteriorVertex, TextureCoordinatesFollowTheSameRing) {
    const int N = GetParam();
    const StarMesh star = starMesh(N, 2, true);
    auto impl = buildImpl(star.data);
    VertexRing ring;
    VertexRingUV ringUV;
    Float3 point{};
    Float2 uv{};
    ASSERT_TRUE(computeVertexPoint(impl->gatherMesh(), star.face(2, 0, 0), 0, ring, false, point));
    ASSERT_TRUE(computeVertexPoint(impl->gatherMesh(), star.face(2, 0, 0), 0, ringUV, false, uv));
    expectXY(uv, point);
    ASSERT_EQ(ringUV.facePoints.size(), ring.faces.size());
    ASSERT_EQ(ringUV.edgePoints.size(), ring.edges.size());
    EXPECT_EQ(ringUV.count, 0);
    for (size_t j = 0; j < ring.faces.size(); ++j) {
        expectXY(ringUV.facePoints[j], computeFacePoint(impl->gatherMesh(), ring.faces[j]));
        expectXY(ringUV.edgePoints[j], computeEdgePoint(impl->gatherMesh(), ring.edges[j]));
    }
}

INSTANTIATE_TEST_SUITE_P(Valences, InteriorVertex, ::testing::Values(3, 4, 5, 6));

class BoundaryVertex : public ::testing::TestWithParam<int> {};

// An open fan of S sectors: the centre has valence S + 1. Seen from sector
// s, s faces lie between it and the boundary spoke 0.
TEST_P(BoundaryVertex, CountRotationAndTheBoundaryRule) {
    const int S = GetParam();
    const StarMesh star = starMesh(S, 2, false);
    auto impl = buildImpl(star.data);

    std::vector<int> faces, edges;  // walk order from spoke 0
    for (int k = 0; k < S; ++k) faces.push_back(star.face(k, 0, 0));
    edges.push_back(cornerEdge(*impl, star.face(0, 0, 0), 0));
    for (int k = 0; k < S; ++k) edges.push_back(cornerEdge(*impl, star.face(k, 0, 0), 3));

    // (6v + a + b) / 8 with a, b the neighbours along the two boundary spokes.
    const Double3 v = vertexD(star.data, 0);
    const Double3 a = vertexD(star.data, cornerVertex(star.data, star.face(0, 0, 0), 1));
    const Double3 b = vertexD(star.data, cornerVertex(star.data, star.face(S - 1, 0, 0), 3));
    Double3 want;
    for (int i = 0; i < 3; ++i) want[i] = (6.0 * v[i] + a[i] + b[i]) / 8.0;

    for (int s = 0; s < S; ++s) {
        SCOPED_TRACE(s);
        VertexRing fromBoundary, fromFace;
        Float3 p1{}, p2{};
        ASSERT_TRUE(
            computeVertexPoint(impl->gatherMesh(), star.face(s, 0, 0), 0, fromBoundary, true, p1));
        ASSERT_TRUE(
            computeVertexPoint(impl->gatherMesh(), star.face(s, 0, 0), 0, fromFace, false, p2));
        EXPECT_EQ(fromBoundary.count, s);
        EXPECT_EQ(fromFace.count, s);
        EXPECT_EQ(fromBoundary.faces, faces);
        EXPECT_EQ(fromBoundary.edges, edges);
        std::vector<int> rotatedFaces(faces.begin() + s, faces.end());
        rotatedFaces.insert(rotatedFaces.end(), faces.begin(), faces.begin() + s);
        std::vector<int> rotatedEdges(edges.begin() + s, edges.end());
        rotatedEdges.insert(rotatedEdges.end(), edges.begin(), edges.begin() + s);
        EXPECT_EQ(fromFace.faces, rotatedFaces);
        EXPECT_EQ(fromFace.edges, rotatedEdges);
        expectNear(p1, want);
        EXPECT_EQ(p1, p2);

        VertexRingUV uvFromFace;
        Float2 uv{};
        ASSERT_TRUE(
            computeVertexPoint(impl->gatherMesh(), star.face(s, 0, 0), 0, uvFromFace, false, uv));
        EXPECT_EQ(uvFromFace.count, s);
        expectXY(uv, p1);
        ASSERT_EQ(uvFromFace.edgePoints.size(), rotatedEdges.size());
        for (size_t j = 0; j < rotatedEdges.size(); ++j)
            expectXY(uvFromFace.edgePoints[j],
                     computeEdgePoint(impl->gatherMesh(), rotatedEdges[j]));
    }
}

// S = 1 is a corner with one face: one face, two edges, count 0.
INSTANTIATE_TEST_SUITE_P(Sectors, BoundaryVertex, ::testing::Values(1, 2, 3, 5));

// Level 0 may hold faces of any size: face points are their centroids and
// the vertex rule takes them as they are.
TEST(VertexPoints, FacesOfAnySizeAroundTheVertex) {
    const MeshData mesh = mixedFan();
    auto impl = buildImpl(mesh);
    VertexRing ring;
    Float3 point{};
    ASSERT_TRUE(computeVertexPoint(impl->gatherMesh(), 1, 0, ring, false, point));
    EXPECT_EQ(ring.faces, (std::vector<int>{1, 2, 3, 4, 0}));

    const int N = 5;
    const Double3 v = vertexD(mesh, 0);
    Double3 Q{}, R{};
    for (int f = 0, first = 0; f < mesh.numFaces(); first += mesh.faceVertexCounts[f++]) {
        const int n = mesh.faceVertexCounts[f];
        Double3 centroid{};
        for (int c = 0; c < n; ++c) {
            const Double3 p = vertexD(mesh, mesh.faceVertexIndices[first + c]);
            for (int i = 0; i < 3; ++i) centroid[i] += p[i] / n;
        }
        expectNear(computeFacePoint(impl->gatherMesh(), f), centroid);
        const Double3 e = vertexD(mesh, mesh.faceVertexIndices[first + 1]);
        for (int i = 0; i < 3; ++i) {
            Q[i] += centroid[i] / N;
            R[i] += (v[i] + e[i]) / 2.0 / N;
        }
    }
    Double3 want;
    for (int i = 0; i < 3; ++i) want[i] = (Q[i] + 2.0 * R[i] + (N - 3.0) * v[i]) / N;
    expectNear(point, want);

    VertexRingUV ringUV;
    Float2 uv{};
    ASSERT_TRUE(computeVertexPoint(impl->gatherMesh(), 1, 0, ringUV, false, uv));
    expectXY(uv, point);
}

}  // namespace
}  // namespace qelsubd::test
