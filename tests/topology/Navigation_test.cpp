/*
 * Steps from a face corner across its edge, in position space and then in texture space, on a grid
 * of two quads sharing edge 1-4. The two neighbour tests call ensureTopology() first because the
 * lookups take the built topology; the edge-end test passes only the mesh and one of its index
 * lists, so it needs no build.
 */
#include <gtest/gtest.h>

#include "support/Internal.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

struct Step {
    int face, corner;
    int edge, otherFace, otherCorner;
};

TEST(Navigation, AdjacentFaceAcrossEachCornerEdge) {
    auto mesh = buildMesh(gridMesh(2, 1));  // faces (0 1 4 3) and (1 2 5 4)
    QelSubdImpl& impl = implOf(*mesh);
    impl.ensureTopology();
    const Step table[] = {
        {0, 1, 1, 1, 3},     // shared edge 1-4, leaves corner 3 of face 1
        {1, 3, 1, 0, 1},     // and back
        {1, -1, 1, 0, 1},    // -1 is the last corner
        {1, 7, 1, 0, 1},     // indices wrap
        {0, 0, 0, -1, -1},   // boundary
        {0, -1, 3, -1, -1},  // from the last corner to the first
    };
    for (const Step& s : table) {
        SCOPED_TRACE(testing::Message() << s.face << " " << s.corner);
        // Starting from 99 makes a lookup that leaves its outputs untouched fail, even where -1 is
        // expected.
        int face = 99, corner = 99;
        EXPECT_EQ(getAdjacentFace(impl.mesh, impl.topology, s.face, s.corner, face, corner),
                  s.edge);
        EXPECT_EQ(face, s.otherFace);
        EXPECT_EQ(corner, s.otherCorner);
    }
}

TEST(Navigation, TextureSpaceStopsAtSeams) {
    MeshData pair = gridMesh(2, 1);
    auto shared = buildMesh(pair);
    for (int c = 4; c < 8; ++c) pair.faceUVIndices[c] = c - 4;  // right quad: other coordinates
    auto seamed = buildMesh(pair);
    for (auto* mesh : {shared.get(), seamed.get()}) {
        QelSubdImpl& impl = implOf(*mesh);
        impl.ensureTopology();
        int face = 99, corner = 99;
        // The edge number is the same on both meshes; only the face and corner turn to -1 at the
        // seam.
        EXPECT_EQ(getAdjacentUVFace(impl.mesh, impl.topology, 0, 1, face, corner), 1);
        const bool isSeam = mesh == seamed.get();
        EXPECT_EQ(face, isSeam ? -1 : 1);
        EXPECT_EQ(corner, isSeam ? -1 : 3);
    }
}

TEST(Navigation, CornerEdgeEndsFromEitherList) {
    MeshData pair = gridMesh(2, 1);
    for (int c = 4; c < 8; ++c) pair.faceUVIndices[c] = 10 + c;
    auto mesh = buildMesh(pair);
    QelSubdImpl& impl = implOf(*mesh);
    int a = 0, b = 0;
    // Corner -1 of (1 2 5 4) is corner 3 and its successor wraps to corner 0, so the ends come in
    // winding order, 4 then 1, not sorted.
    getCornerEdgeEnds(impl.mesh, 1, -1, impl.mesh.faceVertexIndices, a, b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(4, 1));
    getCornerEdgeEnds(impl.mesh, 1, 2, impl.mesh.faceUVIndices, a, b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(16, 17));
}

}  // namespace
}  // namespace qelsubd::test
