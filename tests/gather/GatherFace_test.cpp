#include <gtest/gtest.h>

#include <functional>

#include "support/GatherEval.h"
#include "support/GatherMeshes.h"

namespace qelsubd::test {
namespace {

constexpr int kCornerOffset[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// The net a face (fx, fy) of a grid must gather: lattice point (i, j) of
// the frame turned so that corner `rotation` is at (0, 0) is the grid
// point at that place; with a boundary edge, row -1 is mirrored.
template <class Point>
std::vector<Point> expectedNet(int fx, int fy, int rotation,
                               const std::function<Point(int, int)>& at) {
    const int r = rotation < 0 ? 0 : rotation;
    const int ox = fx + kCornerOffset[r][0], oy = fy + kCornerOffset[r][1];
    const int ix = kCornerOffset[(r + 1) % 4][0] - kCornerOffset[r][0];
    const int iy = kCornerOffset[(r + 1) % 4][1] - kCornerOffset[r][1];
    const int jx = kCornerOffset[(r + 3) % 4][0] - kCornerOffset[r][0];
    const int jy = kCornerOffset[(r + 3) % 4][1] - kCornerOffset[r][1];
    std::vector<Point> net(16);
    for (int j = rotation < 0 ? -1 : 0; j <= 2; ++j)
        for (int i = -1; i <= 2; ++i)
            net[4 * (j + 1) + (i + 1)] = at(ox + i * ix + j * jx, oy + i * iy + j * jy);
    if (rotation >= 0)
        for (int i = 0; i < 4; ++i)
            for (size_t d = 0; d < net[i].size(); ++d)
                net[i][d] = 2.0f * net[4 + i][d] - net[8 + i][d];
    return net;
}

struct FaceCase {
    int fx, fy, rotation;
};

// On a 4 x 4 grid: two interior faces and one face on each side.
const FaceCase kGridFaces[] = {{1, 1, -1}, {2, 2, -1}, {1, 0, 0}, {3, 1, 1}, {2, 3, 2}, {0, 2, 3}};

TEST(GatherFace, RegularFacesOfAGridGatherTheGrid) {
    const MeshData mesh = bumpyGrid(4, 4);
    auto impl = buildImpl(mesh);
    auto position = [&](int x, int y) { return impl->mesh.positions[5 * y + x]; };
    auto uv = [&](int x, int y) { return impl->mesh.uvs[5 * y + x]; };
    for (const FaceCase& c : kGridFaces) {
        SCOPED_TRACE(testing::Message() << "face (" << c.fx << ", " << c.fy << ")");
        FacePatchRecord<Float3> record;
        ASSERT_TRUE(gatherFacePatch(impl->gatherMesh(), 4 * c.fy + c.fx, record));
        EXPECT_EQ(record.rotation, c.rotation);
        EXPECT_EQ(record.points, expectedNet<Float3>(c.fx, c.fy, c.rotation, position));

        FacePatchRecord<Float2> recordUV;
        ASSERT_TRUE(gatherFacePatch(impl->gatherMesh(), 4 * c.fy + c.fx, recordUV));
        EXPECT_EQ(recordUV.rotation, c.rotation);
        EXPECT_EQ(recordUV.points, expectedNet<Float2>(c.fx, c.fy, c.rotation, uv));
    }
}

// The mirrored row makes the boundary curve the cubic B-spline of the
// boundary points alone.
TEST(GatherFace, BoundaryFaceReproducesTheBoundaryCurve) {
    const MeshData mesh = bumpyGrid(4, 4);
    auto impl = buildImpl(mesh);
    FacePatchRecord<Float3> record;
    ASSERT_TRUE(gatherFacePatch(impl->gatherMesh(), 4 * 1 + 3, record));  // boundary edge 1
    ASSERT_EQ(record.rotation, 1);
    for (double a : {0.0, 0.3, 0.7, 1.0}) {
        const double w[4] = {(1 - a) * (1 - a) * (1 - a) / 6, (3 * a * a * a - 6 * a * a + 4) / 6,
                             (-3 * a * a * a + 3 * a * a + 3 * a + 1) / 6, a * a * a / 6};
        // Rotation 1 puts (a, 0) of the turned frame at (u, v) = (1, a).
        const Double3 p = evalFace(record, 1.0, a);
        for (int d = 0; d < 3; ++d) {
            double want = 0;
            for (int i = 0; i < 4; ++i) want += w[i] * record.points[4 + i][d];
            EXPECT_NEAR(p[d], want, 1e-5) << a;  // float sums of four points of size <= 4
        }
    }
}

TEST(GatherFace, FacesThatAreNotOnePatchTakeTheQuadrantPath) {
    FacePatchRecord<Float3> record;
    FacePatchRecord<Float2> recordUV;
    {  // two boundary edges
        auto impl = buildImpl(bumpyGrid(4, 4));
        EXPECT_FALSE(gatherFacePatch(impl->gatherMesh(), 0, record));
        EXPECT_FALSE(gatherFacePatch(impl->gatherMesh(), 0, recordUV));
    }
    {  // a corner of valence 5
        const StarMesh star = starMesh(5, 2, true);
        auto impl = buildImpl(star.data);
        EXPECT_FALSE(gatherFacePatch(impl->gatherMesh(), star.face(0, 0, 0), record));
        EXPECT_FALSE(gatherFacePatch(impl->gatherMesh(), star.face(0, 0, 0), recordUV));
    }
    {  // any face other than a quad in the mesh, even one far away
        MeshData mesh = bumpyGrid(4, 4);
        mesh.positions.insert(mesh.positions.end(), {9, 9, 0, 10, 9, 0, 9, 10, 0});
        mesh.uvs.insert(mesh.uvs.end(), {0, 0, 1, 0, 0, 1});
        mesh.faceVertexCounts.push_back(3);
        mesh.faceVertexIndices.insert(mesh.faceVertexIndices.end(), {25, 26, 27});
        mesh.faceUVIndices.insert(mesh.faceUVIndices.end(), {25, 26, 27});
        mesh.faceIds.push_back(16);
        auto impl = buildImpl(mesh);
        EXPECT_FALSE(gatherFacePatch(impl->gatherMesh(), 5, record));
        EXPECT_FALSE(gatherFacePatch(impl->gatherMesh(), 5, recordUV));
    }
}

// Face (2, 2) of the 5 x 5 grid is flipped: every face that would read it
// as a neighbour refuses, the others are unaffected.
TEST(GatherFace, FlippedNeighbourIsNeverRead) {
    auto impl = buildImpl(gridWithFlippedFace());
    FacePatchRecord<Float3> record;
    for (int face : {12, 11, 7, 6, 18})
        EXPECT_FALSE(gatherFacePatch(impl->gatherMesh(), face, record)) << face;
    ASSERT_TRUE(gatherFacePatch(impl->gatherMesh(), 5 * 2 + 4, record));
    EXPECT_EQ(record.rotation, 1);
}

// Seams are boundaries on the texture side: the faces on both sides of the
// cut at x = 2 are boundary faces there, each gathering only its own side.
TEST(GatherFace, SeamIsTheTextureSideBoundary) {
    const MeshData mesh = seamGrid();
    auto impl = buildImpl(mesh);
    auto leftUV = [&](int x, int y) { return impl->mesh.uvs[5 * y + x]; };
    auto rightUV = [&](int x, int y) { return impl->mesh.uvs[x == 2 ? 20 + y : 5 * y + x]; };
    FacePatchRecord<Float3> record;
    FacePatchRecord<Float2> recordUV;

    ASSERT_TRUE(gatherFacePatch(impl->gatherMesh(), 4 * 1 + 1, record));
    EXPECT_EQ(record.rotation, -1);
    ASSERT_TRUE(gatherFacePatch(impl->gatherMesh(), 4 * 1 + 1, recordUV));
    EXPECT_EQ(recordUV.rotation, 1);
    EXPECT_EQ(recordUV.points, expectedNet<Float2>(1, 1, 1, leftUV));

    ASSERT_TRUE(gatherFacePatch(impl->gatherMesh(), 4 * 1 + 2, recordUV));
    EXPECT_EQ(recordUV.rotation, 3);
    EXPECT_EQ(recordUV.points, expectedNet<Float2>(2, 1, 3, rightUV));
}

}  // namespace
}  // namespace qelsubd::test
