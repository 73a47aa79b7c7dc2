// Moving control vertices, and what a change of the mesh throws away.
#include <gtest/gtest.h>

#include "support/RefineMeshes.h"

namespace qelsubd::test {
namespace {

std::vector<float> flatten(const std::vector<Float3>& points) {
    std::vector<float> out;
    for (const Float3& p : points) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<float> shifted(std::vector<float> values, float by) {
    for (size_t i = 0; i < values.size(); ++i) values[i] += by * static_cast<float>(i % 7);
    return values;
}

TEST(PositionUpdate, OverwritesARangeOrEverythingAtLevelZero) {
    const MeshData data = openBoxMesh();
    auto mesh = buildMesh(data);
    const std::vector<float> next = shifted(data.positions, 0.25f);
    mesh->setVertexPositions(next.data() + 6, 2, 3);
    std::vector<float> expected = data.positions;
    std::copy(next.begin() + 6, next.begin() + 15, expected.begin() + 6);
    EXPECT_EQ(flatten(impl(*mesh).positions), expected);
    mesh->setVertexPositions(next.data(), 0, -1);
    EXPECT_EQ(flatten(impl(*mesh).positions), next);
}

TEST(PositionUpdate, AtLevelTwoOverwritesRefinedVerticesWithoutRefining) {
    auto mesh = buildMesh(skewedCubeMesh());
    mesh->subdivide(2);
    QelSubdImpl& m = impl(*mesh);
    const std::vector<int> faces = m.faceVertexIndices;
    const std::vector<float> next = shifted(flatten(m.positions), 0.5f);
    mesh->setVertexPositions(next.data(), 0, -1);
    EXPECT_EQ(flatten(m.positions), next);
    EXPECT_EQ(m.faceVertexIndices, faces);
    EXPECT_EQ(mesh->getLevel(), 2);
}

TEST(PositionUpdate, RangeReachingPastTheEndIsCut) {
    const MeshData data = skewedCubeMesh();
    auto mesh = buildMesh(data);
    const std::vector<float> next(3 * 8, 9.0f);
    mesh->setVertexPositions(next.data(), 6, 5);
    ASSERT_EQ(impl(*mesh).positions.size(), 8u);
    EXPECT_EQ(impl(*mesh).positions[5], (Float3{data.positions[15], data.positions[16], data.positions[17]}));
    EXPECT_EQ(impl(*mesh).positions[7], (Float3{9.0f, 9.0f, 9.0f}));
}

// With logical ids at level 1 the host moves base vertices; the level-1
// mesh must be what the conversion makes from the new base positions.
TEST(PositionUpdate, LogicalLevelOneFollowsTheBaseVertices) {
    const MeshData data = mixedPolygonMesh();
    MeshData movedData = data;
    movedData.positions = shifted(data.positions, 0.3f);
    for (int mode = 0; mode < 3; ++mode) {
        const bool linear = mode == 2, hard = mode == 1;
        SCOPED_TRACE(mode);
        auto mesh = buildMesh(data);
        auto expected = buildMesh(movedData);
        for (QelSubd* m : {mesh.get(), expected.get()}) {
            m->setIsLinearInterpolation(linear);
            m->setIs3dBndHard(hard);
            m->setUseLogicalIds(true);
            impl(*m).ensureLogicalMesh();
            ASSERT_EQ(m->getLevel(), 1);
        }
        QelSubdImpl& m = impl(*mesh);
        const std::vector<int> faces = m.faceVertexIndices, uvFaces = m.faceUVIndices, ids = m.faceIds;
        const std::vector<Float2> uvs = m.uvs;

        mesh->setVertexPositions(movedData.positions.data(), 0, -1);
        EXPECT_EQ(m.positions, impl(*expected).positions);
        EXPECT_EQ(m.faceVertexIndices, faces);
        EXPECT_EQ(m.faceUVIndices, uvFaces);
        EXPECT_EQ(m.faceIds, ids);
        EXPECT_EQ(m.uvs, uvs);
        EXPECT_TRUE(m.topologyBuilt.load());

        // Again, now over the kept base connectivity.
        ASSERT_FALSE(m.savedEdges.empty());
        mesh->setVertexPositions(data.positions.data(), 0, -1);
        mesh->setVertexPositions(movedData.positions.data(), 0, -1);
        EXPECT_EQ(m.positions, impl(*expected).positions);
    }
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
    mesh->setVertexPositions(&movedData.positions[3 * moved], moved, 1);
    EXPECT_EQ(impl(*mesh).positions, impl(*expected).positions);
    mesh->setVertexPositions(&movedData.positions[3 * moved], moved, 1);
    EXPECT_EQ(impl(*mesh).positions, impl(*expected).positions);
}

TEST(PositionUpdate, LogicalIdsAtLevelOneWithoutRecordsMoveTheCurrentVertices) {
    auto mesh = buildMesh(gridMesh(2, 2));
    mesh->subdivide(1);
    mesh->setUseLogicalIds(true);
    QelSubdImpl& m = impl(*mesh);
    ASSERT_TRUE(m.baseFaceOffsets.empty());
    const std::vector<float> next = shifted(flatten(m.positions), 1.0f);
    mesh->setVertexPositions(next.data(), 0, -1);
    EXPECT_EQ(flatten(m.positions), next);
}

TEST(PositionUpdate, MeshChangesEmptyEveryCacheAndTheLimits) {
    auto mesh = buildMesh(skewedCubeMesh());
    QelSubdImpl& m = impl(*mesh);
    auto fill = [&] {
        m.getLimitPosition(0);
        m.cellPatchCache[1] = {};
        m.cellUVPatchCache[1] = {};
        m.quadrantPatchCache[{1, 2}] = {};
        m.quadrantUVPatchCache[{1, 2}] = {};
        m.facePointCache.insert({1, Float3{}});
        m.edgePointCache.insert({1, Float3{}});
    };
    auto expectEmpty = [&] {
        EXPECT_TRUE(m.cellPatchCache.empty());
        EXPECT_TRUE(m.cellUVPatchCache.empty());
        EXPECT_TRUE(m.quadrantPatchCache.empty());
        EXPECT_TRUE(m.quadrantUVPatchCache.empty());
        EXPECT_TRUE(m.facePointCache.empty());
        EXPECT_TRUE(m.edgePointCache.empty());
        EXPECT_TRUE(m.limitPositions.empty());
        EXPECT_FALSE(m.limitsBuilt.load());
    };
    fill();
    mesh->setVertexPositions(skewedCubeMesh().positions.data(), 0, -1);
    expectEmpty();
    EXPECT_TRUE(m.topologyBuilt.load());  // positions do not change connectivity
    fill();
    mesh->subdivide(1);
    expectEmpty();
    EXPECT_FALSE(m.topologyBuilt.load());
    EXPECT_TRUE(m.edges.empty());
    EXPECT_EQ(m.edgeLookup.slotCount(), 0);
}

}  // namespace
}  // namespace qelsubd::test
