/*
 * Builds meshes by three routes, from full arrays, from arrays without texture coordinates and
 * from another mesh, and checks what each holds straight afterwards. The first two tests look
 * behind the public calls through implOf, at offsets, topology flags and stored options. The copy
 * test compares evaluated points instead, because a copy must give the same surface and then stay
 * put while its source changes.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/Internal.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

// Gives every corner a vertex of its own, so no two faces share an edge: counts {4, 4, 5} make 13
// vertices. They all lie on the x axis, which is enough here because only the counts and indices
// are looked at. One texture coordinate serves all corners.
MeshData withCounts(std::vector<int> counts) {
    MeshData mesh;
    int corners = 0;
    for (int n : counts) corners += n;
    for (int v = 0; v < corners; ++v) mesh.positions.insert(mesh.positions.end(), {float(v), 0, 0});
    mesh.uvs = {0, 0};
    for (int c = 0; c < corners; ++c) {
        mesh.faceVertexIndices.push_back(c);
        mesh.faceUVIndices.push_back(0);
    }
    mesh.faceIds.assign(counts.size(), 3);
    mesh.faceVertexCounts = std::move(counts);
    return mesh;
}

TEST(Construction, OffsetsAndNonQuads) {
    struct Case {
        std::vector<int> counts;
        std::vector<int> offsets;
        bool nonQuads;
    };
    // An offset is the sum of the counts before its face, so {4, 4, 5} gives 0, 4, 8 and the total
    // 13 is not stored. One face of another size sets the flag, wherever it stands; the empty mesh
    // has no offsets and leaves it clear.
    const Case table[] = {{{4}, {0}, false},
                          {{3}, {0}, true},
                          {{4, 4, 5}, {0, 4, 8}, true},  // only the last face
                          {{3, 4, 5}, {0, 3, 7}, true},
                          {{}, {}, false}};
    for (const Case& c : table) {
        auto mesh = buildMesh(withCounts(c.counts));
        QelSubdImpl& impl = implOf(*mesh);
        EXPECT_EQ(impl.mesh.faceOffsets, c.offsets);
        EXPECT_EQ(impl.mesh.hasNonQuads.load(), c.nonQuads);
        EXPECT_EQ(impl.mesh.faceVertexIndices.size(), impl.mesh.faceUVIndices.size());
        EXPECT_EQ(mesh->getNumFaceVertices(), static_cast<int>(impl.mesh.faceVertexIndices.size()));
        // Built with the working mesh; a mesh without faces has none.
        EXPECT_EQ(impl.topology.topologyBuilt.load(), !c.counts.empty());
        EXPECT_TRUE(impl.topology.hasUVTopology);
    }
}

TEST(Construction, FormWithoutTextureCoordinates) {
    const MeshData grid = gridMesh(2, 1);
    std::unique_ptr<QelSubd> mesh(QelSubd::build(grid.numVertices(), grid.positions.data(),
                                                 grid.numFaces(), grid.faceVertexCounts.data(),
                                                 grid.faceVertexIndices.data(), true, true));
    // One coordinate (0, 0) stands in for the absent ones and every corner points at it, so the
    // corner index array still has an entry per corner.
    ASSERT_EQ(mesh->getNumUVs(), 1);
    EXPECT_EQ(mesh->getUV(0)[0], 0.0f);
    EXPECT_EQ(mesh->getUV(0)[1], 0.0f);
    for (int c = 0; c < mesh->getNumFaceVertices(); ++c) EXPECT_EQ(mesh->getFaceUVIndices()[c], 0);
    for (int f = 0; f < mesh->getNumFaces(false); ++f) EXPECT_EQ(mesh->getFaceId(f), 0);
    EXPECT_TRUE(implOf(*mesh).gridCellOrder);
    EXPECT_TRUE(implOf(*mesh).recordBaseFaces);
}

// The copy takes the current mesh as its own level-0 mesh, with only the
// logical-id option of the source; it has the source's surface and is
// independent of it.
TEST(Construction, CopyFactoryTakesMeshNotOptions) {
    auto source = buildMesh(triangleAndQuadMesh(), false, true);
    // Both corner options are set to the opposite of what the copy must report below, so an option
    // carried over from the source would show.
    source->setIs3dBndHard(true);
    source->setIsUVBndHard(false);
    source->setUseLogicalIds(true);
    double p[3];
    ASSERT_TRUE(source->evaluatePosition(0, 0.3, 0.3, p, nullptr, nullptr));  // converts
    ASSERT_EQ(source->getLevel(), 1);

    std::unique_ptr<QelSubd> copy(QelSubd::build(source.get()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getLevel(), 0);
    EXPECT_FALSE(copy->is3dBndHard());
    EXPECT_TRUE(copy->isUVBndHard());
    EXPECT_TRUE(copy->getUseLogicalIds());
    const int faces = source->getNumFaces(true);
    ASSERT_EQ(copy->getNumFaces(true), faces);

    // The source's current faces, addressed without logical ids and with the
    // copy's corner option (evaluation follows it), are the copy's faces;
    // the copy keeps them when the source moves.
    source->setUseLogicalIds(false);
    source->setIs3dBndHard(false);
    const float moved[3] = {9.0f, 9.0f, 9.0f};
    std::vector<std::array<double, 3>> before;
    for (int f = 0; f < faces; ++f) {
        double a[3], b[3];
        ASSERT_TRUE(source->evaluatePosition(f, 0.4, 0.7, a, nullptr, nullptr));
        ASSERT_TRUE(copy->evaluatePosition(f, 0.4, 0.7, b, nullptr, nullptr));
        // Exact equality, without a tolerance: the copy must compute from the same numbers as its
        // source.
        EXPECT_EQ(std::vector<double>(a, a + 3), std::vector<double>(b, b + 3)) << "face " << f;
        before.push_back({b[0], b[1], b[2]});
    }
    // Moves vertex 0 alone, and only in the source; the copy must still return the points kept in
    // before.
    source->setVertexPositions(moved, 0, 1);
    for (int f = 0; f < faces; ++f) {
        double b[3];
        ASSERT_TRUE(copy->evaluatePosition(f, 0.4, 0.7, b, nullptr, nullptr));
        EXPECT_EQ(std::vector<double>(b, b + 3),
                  std::vector<double>(before[f].begin(), before[f].end()));
    }
}

}  // namespace
}  // namespace qelsubd::test
