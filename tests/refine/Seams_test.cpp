// Face-varying texture coordinates across seams.
#include <gtest/gtest.h>

#include "support/RefineMeshes.h"

namespace qelsubd::test {
namespace {

// Single-precision sums of a few coordinates in [0, 1].
constexpr float kTol = 1e-6f;

Float2 uvAt(const MeshData& data, int t) { return {data.uvs[2 * t], data.uvs[2 * t + 1]}; }

void expectBoundaryRule(const Float2& actual, const Float2& v, const Float2& a, const Float2& b) {
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(actual[k], (6.0f * v[k] + a[k] + b[k]) / 8.0f, kTol);
}

TEST(Seams, SeamCoordinatesFollowTheEdgeCoordinatesWithoutGaps) {
    for (bool three : {false, true}) {
        SCOPED_TRACE(three ? "three seams" : "two seams");
        const MeshData data = seamGridMesh(three);
        auto mesh = buildMesh(data);
        mesh->subdivide(1);
        QelSubdImpl& m = impl(*mesh);
        // 4 faces, 12 edges; the seam coordinates come right after.
        const int seams = three ? 3 : 2;
        const int seamBase = data.numUVs() + 4 + 12;
        ASSERT_EQ(static_cast<int>(m.mesh.uvs.size()), seamBase + seams);
        std::vector<int> used(static_cast<size_t>(seams), 0);
        for (int t : m.mesh.faceUVIndices) {
            ASSERT_GE(t, 0);
            ASSERT_LT(t, static_cast<int>(m.mesh.uvs.size()));
            if (t >= seamBase) ++used[t - seamBase];
        }
        // Each seam coordinate is the edge point of the far side: used by
        // the two children along the seam edge.
        for (int s = 0; s < seams; ++s) EXPECT_EQ(used[s], 2) << "seam " << s;

        // Next step: every seam edge splits into two seam edges.
        const int uvsBefore = static_cast<int>(m.mesh.uvs.size());
        const int faces = static_cast<int>(m.mesh.faceVertexCounts.size());
        mesh->subdivide(1);
        const int nextSeamBase = uvsBefore + faces + 40;  // 16 quads of a 2x2 grid: 40 edges
        ASSERT_EQ(static_cast<int>(m.mesh.uvs.size()), nextSeamBase + 2 * seams);
        std::vector<int> nextUsed(static_cast<size_t>(2 * seams), 0);
        for (int t : m.mesh.faceUVIndices)
            if (t >= nextSeamBase) ++nextUsed[t - nextSeamBase];
        for (int s = 0; s < 2 * seams; ++s) EXPECT_EQ(nextUsed[s], 2) << "seam " << s;
    }
}

TEST(Seams, BothSidesOfASeamTakeTheBoundaryRule) {
    // Two seams, 1-4 and 4-7. At vertex 4 the left faces use coordinate 4,
    // with seam neighbours 1 and 7; the right faces use 10, with 9 and 11.
    const MeshData data = seamGridMesh(false);
    auto mesh = buildMesh(data);
    mesh->subdivide(1);
    QelSubdImpl& m = impl(*mesh);
    expectBoundaryRule(m.mesh.uvs[4], uvAt(data, 4), uvAt(data, 1), uvAt(data, 7));
    expectBoundaryRule(m.mesh.uvs[10], uvAt(data, 10), uvAt(data, 9), uvAt(data, 11));
    // The position does not see the seam: a flat interior vertex of
    // valence 4 stays.
    EXPECT_EQ(m.mesh.positions[4], (Float3{1.0f, 1.0f, 0.0f}));
}

TEST(Seams, SeamCornerIsHeldWhileTextureCornersAreHard) {
    // With three seams, coordinate 12 (vertex 4 in face 3) lies between the
    // seam edges 4-5 and 4-7 of one face: a texture-space corner, whose
    // neighbours on its own side are 13 and 11.
    const MeshData data = seamGridMesh(true);
    for (bool hard : {true, false}) {
        SCOPED_TRACE(hard);
        auto mesh = buildMesh(data);
        mesh->setIsUVBndHard(hard);
        mesh->subdivide(1);
        QelSubdImpl& m = impl(*mesh);
        if (hard)
            EXPECT_EQ(m.mesh.uvs[12], uvAt(data, 12));
        else
            expectBoundaryRule(m.mesh.uvs[12], uvAt(data, 12), uvAt(data, 13), uvAt(data, 11));
    }
}

TEST(Seams, SeamEdgePointsSitOnTheirOwnSide) {
    // The far side of seam 1-4 (face 1) uses the seam coordinate, whose
    // value is the midpoint of the right-hand coordinates 9 and 10.
    const MeshData data = seamGridMesh(false);
    auto mesh = buildMesh(data);
    mesh->subdivide(1);
    QelSubdImpl& m = impl(*mesh);
    const int seamBase = data.numUVs() + 4 + 12;
    const Float2 expected{(data.uvs[18] + data.uvs[20]) * 0.5f,
                          (data.uvs[19] + data.uvs[21]) * 0.5f};
    EXPECT_EQ(m.mesh.uvs[seamBase + 0], expected);
    // Child 3 of face 1 (corner at vertex 4) runs V, E(3-0), F, E(2-3): its
    // second corner is the edge 4-1 on the far side, the seam coordinate.
    EXPECT_EQ(m.mesh.faceUVIndices[4 * (4 + 3) + 1], seamBase + 0);
}

TEST(Seams, OutOfRangeTextureIndexTurnsTextureRefinementOff) {
    MeshData data = seamGridMesh(false);
    data.faceUVIndices[5] = data.numUVs();  // one past the end
    auto mesh = buildMesh(data);
    mesh->subdivide(1);
    QelSubdImpl& m = impl(*mesh);
    EXPECT_FALSE(m.topology.hasUVTopology);
    // The old coordinates stay, the new entries stay zero.
    for (int t = 0; t < data.numUVs(); ++t)
        EXPECT_EQ(m.mesh.uvs[t], (Float2{data.uvs[2 * t], data.uvs[2 * t + 1]}));
    for (size_t t = data.numUVs(); t < m.mesh.uvs.size(); ++t)
        EXPECT_EQ(m.mesh.uvs[t], (Float2{0.0f, 0.0f}));
}

}  // namespace
}  // namespace qelsubd::test
