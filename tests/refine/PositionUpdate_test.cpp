// Moving control vertices, and what a change of the mesh throws away.
#include <gtest/gtest.h>

#include "support/RefineMeshes.h"

namespace qelsubd::test {
namespace {

// Moves vertices through setVertexPositions and compares the stored arrays with exact equality.
// Where the current vertices are overwritten, the input itself is the expected result; at logical
// level 1, a second mesh built from the moved base positions supplies it. The flat float arrays
// that the call takes come from two small helpers, one unpacking stored points and one displacing
// coordinates. The last test fills the caches first, then checks which of them a move and a
// refinement empty.
std::vector<float> flatten(const std::vector<Float3>& points) {
    std::vector<float> out;
    for (const Float3& p : points) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The offset cycles through 0 to 6 times by, and since 7 and 3 share no factor, a vertex's three
// axes get different offsets. With by = 0.25, entries 0 to 6 move by 0, 0.25, up to 1.5, and entry
// 7 stays put again.
std::vector<float> shifted(std::vector<float> values, float by) {
    for (size_t i = 0; i < values.size(); ++i) values[i] += by * static_cast<float>(i % 7);
    return values;
}

TEST(PositionUpdate, OverwritesARangeOrEverythingAtLevelZero) {
    const MeshData data = openBoxMesh();
    auto mesh = buildMesh(data);
    const std::vector<float> next = shifted(data.positions, 0.25f);
    // The source pointer addresses the first moved vertex, not vertex 0: start 2 and count 3 take
    // floats 6 to 14, hence the copy below that ends before 15.
    mesh->setVertexPositions(next.data() + 6, 2, 3);
    std::vector<float> expected = data.positions;
    std::copy(next.begin() + 6, next.begin() + 15, expected.begin() + 6);
    EXPECT_EQ(flatten(impl(*mesh).mesh.positions), expected);
    // A count of -1 means every vertex from the start index on.
    mesh->setVertexPositions(next.data(), 0, -1);
    EXPECT_EQ(flatten(impl(*mesh).mesh.positions), next);
}

TEST(PositionUpdate, AtLevelTwoOverwritesRefinedVerticesWithoutRefining) {
    auto mesh = buildMesh(skewedCubeMesh());
    mesh->subdivide(2);
    QelSubdImpl& m = impl(*mesh);
    const std::vector<int> faces = m.mesh.faceVertexIndices;
    // Sized from the refined positions, not the cage's 8 vertices, because the call reads one
    // point per current vertex.
    const std::vector<float> next = shifted(flatten(m.mesh.positions), 0.5f);
    mesh->setVertexPositions(next.data(), 0, -1);
    EXPECT_EQ(flatten(m.mesh.positions), next);
    EXPECT_EQ(m.mesh.faceVertexIndices, faces);
    EXPECT_EQ(mesh->getLevel(), 2);
}

TEST(PositionUpdate, RangeReachingPastTheEndIsCut) {
    const MeshData data = skewedCubeMesh();
    // Start 6 and count 5 ask for vertices 6 to 10, but the cube ends at 7. Vertex 5 must keep its
    // floats 15 to 17, and vertex 7 must still be written.
    auto mesh = buildMesh(data);
    const std::vector<float> next(3 * 8, 9.0f);
    mesh->setVertexPositions(next.data(), 6, 5);
    ASSERT_EQ(impl(*mesh).mesh.positions.size(), 8u);
    EXPECT_EQ(impl(*mesh).mesh.positions[5],
              (Float3{data.positions[15], data.positions[16], data.positions[17]}));
    EXPECT_EQ(impl(*mesh).mesh.positions[7], (Float3{9.0f, 9.0f, 9.0f}));
}

// With logical ids at level 1 the host moves base vertices; the level-1
// mesh must be what the conversion makes from the new base positions.
TEST(PositionUpdate, LogicalLevelOneFollowsTheBaseVertices) {
    const MeshData data = mixedPolygonMesh();
    MeshData movedData = data;
    movedData.positions = shifted(data.positions, 0.3f);
    // Mode 0 keeps the default rules, mode 1 makes the 3D boundary hard and mode 2 interpolates
    // linearly, so the repeated derivation is checked under each.
    for (int mode = 0; mode < 3; ++mode) {
        const bool linear = mode == 2, hard = mode == 1;
        SCOPED_TRACE(mode);
        auto mesh = buildMesh(data);
        auto expected = buildMesh(movedData);
        // Both meshes get the same settings before the conversion, so that they differ in nothing
        // but their base positions.
        for (QelSubd* m : {mesh.get(), expected.get()}) {
            m->setIsLinearInterpolation(linear);
            m->setIs3dBndHard(hard);
            m->setUseLogicalIds(true);
            impl(*m).ensureLogicalMesh();
            ASSERT_EQ(m->getLevel(), 1);
        }
        QelSubdImpl& m = impl(*mesh);
        // Copies, not references: the update may rewrite the arrays in place, and a reference
        // would then compare an array with itself.
        const std::vector<int> faces = m.mesh.faceVertexIndices, uvFaces = m.mesh.faceUVIndices,
                               ids = m.mesh.faceIds;
        const std::vector<Float2> uvs = m.mesh.uvs;

        mesh->setVertexPositions(movedData.positions.data(), 0, -1);
        EXPECT_EQ(m.mesh.positions, impl(*expected).mesh.positions);
        EXPECT_EQ(m.mesh.faceVertexIndices, faces);
        EXPECT_EQ(m.mesh.faceUVIndices, uvFaces);
        EXPECT_EQ(m.mesh.faceIds, ids);
        EXPECT_EQ(m.mesh.uvs, uvs);
        EXPECT_TRUE(m.topology.topologyBuilt.load());

        // Again, now over the kept base connectivity.
        ASSERT_FALSE(m.levelOneBase->savedEdges.empty());
        // Going back to the old positions first makes the last call do real work; otherwise the
        // mesh would already hold the expected result.
        mesh->setVertexPositions(data.positions.data(), 0, -1);
        mesh->setVertexPositions(movedData.positions.data(), 0, -1);
        EXPECT_EQ(m.mesh.positions, impl(*expected).mesh.positions);
    }
}

// A level set to 1 over a mesh refined twice is no logical level-1 mesh:
// the update moves the current vertices, as at any other level, and the
// mesh stays whole.
TEST(PositionUpdate, StoredLevelOneOverADeeperMeshMovesTheCurrentVertices) {
    auto mesh = buildMesh(mixedPolygonMesh(), false, true);
    mesh->subdivide(2);
    // Only the stored level changes here; the arrays still hold the mesh of two steps.
    mesh->setLevel(1);
    mesh->setUseLogicalIds(true);
    const QelSubdImpl& m = impl(*mesh);
    const std::vector<int> faces = m.mesh.faceVertexIndices;
    // One entry per coordinate of the twice refined mesh, since these are the vertices the call is
    // expected to overwrite.
    std::vector<float> moved(3 * m.mesh.positions.size());
    for (size_t i = 0; i < moved.size(); ++i) moved[i] = 0.25f * static_cast<float>(i % 7);
    mesh->setVertexPositions(moved.data(), 0, -1);
    EXPECT_EQ(m.mesh.faceVertexIndices, faces);
    for (size_t v = 0; v < m.mesh.positions.size(); ++v)
        EXPECT_EQ(m.mesh.positions[v][1], moved[3 * v + 1]) << "vertex " << v;
    double p[3];
    EXPECT_TRUE(mesh->evaluatePosition(0, 0.5, 0.5, p, nullptr, nullptr));
}

// The logical level-1 mesh of a creased mesh is subdivide(1) of it, texture
// coordinates included, before and after a position update derives it again.
TEST(PositionUpdate, LogicalLevelOneOfACreasedMeshIsOneStep) {
    const MeshData data = withUnevenUVs(mixedPolygonMesh());
    const int pairs[4] = {1, 2, 3, 4};  // the edges between the three faces
    // Edge 1-2 gets 10 and edge 3-4 gets 0.5, covering a large sharpness and one below 1.
    const float sharpness[2] = {10.0f, 0.5f};
    auto logical = buildMesh(data);
    auto once = buildMesh(data);
    auto smooth = buildMesh(data);
    for (QelSubd* m : {logical.get(), once.get()})
        ASSERT_TRUE(m->setEdgeSharpness(2, pairs, sharpness));
    logical->setUseLogicalIds(true);
    impl(*logical).ensureLogicalMesh();
    once->subdivide(1);
    smooth->subdivide(1);
    // Shows that the creases do change the texture coordinates; without this, the equality below
    // could hold even if both paths ignored them.
    EXPECT_NE(impl(*smooth).mesh.uvs, impl(*once).mesh.uvs);
    EXPECT_EQ(impl(*logical).mesh.uvs, impl(*once).mesh.uvs);
    // The positions are the unchanged base ones, so deriving the level-1 mesh again must land on
    // the same values.
    logical->setVertexPositions(data.positions.data(), 0, -1);
    EXPECT_EQ(impl(*logical).mesh.positions, impl(*once).mesh.positions);
    EXPECT_EQ(impl(*logical).mesh.uvs, impl(*once).mesh.uvs);
}

// Vertices that a partial update leaves alone keep their base positions,
// not the smoothed level-1 positions that share their indices.
TEST(PositionUpdate, PartialLogicalUpdateKeepsTheOtherBaseVertices) {
    const MeshData data = mixedPolygonMesh();
    MeshData movedData = data;
    const int moved = 2;
    for (int axis = 0; axis < 3; ++axis) movedData.positions[3 * moved + axis] += 0.3f;
    auto mesh = buildMesh(data);
    auto expected = buildMesh(movedData);
    for (QelSubd* m : {mesh.get(), expected.get()}) {
        m->setUseLogicalIds(true);
        impl(*m).ensureLogicalMesh();
        ASSERT_EQ(m->getLevel(), 1);
    }
    // The pointer starts at the moved vertex's own three floats, 6 to 8, matching start 2 and
    // count 1.
    mesh->setVertexPositions(&movedData.positions[3 * moved], moved, 1);
    EXPECT_EQ(impl(*mesh).mesh.positions, impl(*expected).mesh.positions);
    // Repeating the same move must change nothing, which would fail if the second update started
    // from smoothed positions.
    mesh->setVertexPositions(&movedData.positions[3 * moved], moved, 1);
    EXPECT_EQ(impl(*mesh).mesh.positions, impl(*expected).mesh.positions);
}

TEST(PositionUpdate, LogicalIdsAtLevelOneWithoutRecordsMoveTheCurrentVertices) {
    auto mesh = buildMesh(gridMesh(2, 2));
    mesh->subdivide(1);
    mesh->setUseLogicalIds(true);
    QelSubdImpl& m = impl(*mesh);
    // The case rests on this: without a recorded base there is nothing to derive level 1 from, so
    // the call overwrites the refined vertices directly.
    ASSERT_TRUE(m.firstStep.baseFaceOffsets.empty());
    const std::vector<float> next = shifted(flatten(m.mesh.positions), 1.0f);
    mesh->setVertexPositions(next.data(), 0, -1);
    EXPECT_EQ(flatten(m.mesh.positions), next);
}

TEST(PositionUpdate, MeshChangesEmptyEveryCacheAndTheLimits) {
    auto mesh = buildMesh(skewedCubeMesh());
    QelSubdImpl& m = impl(*mesh);
    // Stores one patch of each kind for both positions (Float3) and texture coordinates (Float2),
    // under the same keys that expectEmpty looks up.
    auto fill = [&] {
        m.getLimitPosition(0);
        m.ensureTopology();
        ASSERT_NE(m.records.storeCellPatch(1, -1, std::vector<Float3>(16)).points, nullptr);
        ASSERT_NE(m.records.storeCellPatch(1, -1, std::vector<Float2>(16)).points, nullptr);
        ASSERT_NE(
            m.records.storeQuadrantPatch(1, 2, RegularPatch, 4, 0, false, std::vector<Float3>(16))
                .points,
            nullptr);
        ASSERT_NE(
            m.records.storeQuadrantPatch(1, 2, RegularPatch, 4, 0, false, std::vector<Float2>(16))
                .points,
            nullptr);
    };
    auto expectEmpty = [&] {
        EXPECT_EQ(m.records.findCellPatch<Float3>(1, nullptr).points, nullptr);
        EXPECT_EQ(m.records.findCellPatch<Float2>(1, nullptr).points, nullptr);
        EXPECT_EQ(m.records.findQuadrantPatch<Float3>(1, 2).points, nullptr);
        EXPECT_EQ(m.records.findQuadrantPatch<Float2>(1, 2).points, nullptr);
        // The byte count covers the store as a whole, beyond the four keys looked up above.
        EXPECT_EQ(m.records.bytesUsed(), 0u);
        EXPECT_TRUE(m.limitPositions.empty());
        EXPECT_FALSE(m.limitsBuilt.load());
    };
    fill();
    // These are the positions the mesh already has: the caches are dropped because of the call,
    // not because a value differs.
    mesh->setVertexPositions(skewedCubeMesh().positions.data(), 0, -1);
    expectEmpty();
    EXPECT_TRUE(m.topology.topologyBuilt.load());  // positions do not change connectivity
    // Filled again because the first check left the caches empty, and the second would otherwise
    // pass without testing anything.
    fill();
    mesh->subdivide(1);
    expectEmpty();
    // Refinement replaces the faces, so unlike a move it must also discard the edges and their
    // lookup table.
    EXPECT_FALSE(m.topology.topologyBuilt.load());
    EXPECT_TRUE(m.topology.edges.empty());
    EXPECT_EQ(m.topology.edgeLookup.slotCount(), 0);
}

}  // namespace
}  // namespace qelsubd::test
