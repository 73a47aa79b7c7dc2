/*
 * Checks the counts and index pointers a mesh reports under its different views: the current mesh,
 * logical ids and cage faces. The flag passed to getNumFaces and getNumVertices picks between two
 * counts, and the view that is switched on decides what those are. The tests switch views on one
 * mesh and compare the answers before and after.
 */
#include <gtest/gtest.h>

#include "support/HandRefined.h"
#include "support/Internal.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

// Copies the corners out of the mesh's own index array. The count must match the face: the default
// of 4 would run past a triangle into the next face's corners.
std::vector<int> cornersOf(QelSubd& mesh, int face, int count = 4) {
    const int* first = mesh.getFaceVertexIndices(face);
    return std::vector<int>(first, first + count);
}

TEST(MeshQueries, EmptyObjectCountsNothing) {
    std::unique_ptr<QelSubd> mesh(QelSubd::build());
    EXPECT_TRUE(mesh->isEmpty());
    EXPECT_EQ(mesh->getNumVertices(false), 0);
    EXPECT_EQ(mesh->getNumVertices(true), 0);
    EXPECT_EQ(mesh->getNumUVs(), 0);
    EXPECT_EQ(mesh->getNumFaces(false), 0);
    EXPECT_EQ(mesh->getNumFaces(true), 0);
    EXPECT_EQ(mesh->getNumFaceVertices(), 0);
}

TEST(MeshQueries, PointersIntoTheCurrentMesh) {
    const MeshData data = triangleAndQuadMesh();
    auto mesh = buildMesh(data);
    EXPECT_FALSE(mesh->isEmpty());
    EXPECT_EQ(mesh->getNumVertices(false), 5);
    EXPECT_EQ(mesh->getNumVertices(true), 5);  // unrefined: the same mesh
    EXPECT_EQ(mesh->getNumUVs(), 5);
    EXPECT_EQ(mesh->getNumFaceVertices(), 7);
    EXPECT_EQ(mesh->getVertexPosition(4)[0], 1.5f);
    EXPECT_EQ(mesh->getVertexPosition(4)[1], 1.0f);
    EXPECT_EQ(mesh->getUV(2)[0], 0.25f);
    EXPECT_EQ(mesh->getUV(2)[1], 0.5f);
    EXPECT_EQ(mesh->getFaceVertexCounts()[0], 3);
    EXPECT_EQ(cornersOf(*mesh, 1), (std::vector<int>{1, 3, 4, 2}));
    // Corner 6 is the last of the quad: three triangle corners come before its four.
    EXPECT_EQ(mesh->getFaceUVIndices()[6], 2);
    EXPECT_EQ(mesh->getFaceId(1), 1);
}

TEST(MeshQueries, LogicalCountsAtLevelZero) {
    auto mesh = buildMesh(triangleAndQuadMesh());
    EXPECT_EQ(mesh->getNumFaces(false), 2);
    mesh->setUseLogicalIds(true);
    // A triangle counts as the three quads it refines into, while a quad stays one face.
    EXPECT_EQ(mesh->getNumFaces(false), 4);  // three for the triangle, one for the quad
    EXPECT_EQ(mesh->getNumFaces(true), 2);

    auto quads = buildMesh(gridMesh(2, 1));
    quads->setUseLogicalIds(true);
    EXPECT_EQ(quads->getNumFaces(false), 2);
}

TEST(MeshQueries, LogicalViewOfALevelOneMesh) {
    auto mesh = levelOneTriangleAndQuad();
    mesh->setUseLogicalIds(true);
    EXPECT_EQ(mesh->getNumFaces(false), 4);
    // Refined, the triangle gives three faces and the quad four.
    EXPECT_EQ(mesh->getNumFaces(true), 7);
    EXPECT_EQ(cornersOf(*mesh, 3), (std::vector<int>{1, 3, 4, 2}));  // the base quad
    EXPECT_EQ(cornersOf(*mesh, 0), (std::vector<int>{0, 7, 5, 9}));  // the triangle's first quad
    EXPECT_EQ(cornersOf(*mesh, 2), (std::vector<int>{2, 9, 5, 8}));
    EXPECT_EQ(mesh->getNumVertices(true), 5);  // the recorded base count
    // Five base vertices, one point for each of the 2 faces and one for each of the 6 edges make
    // 13.
    EXPECT_EQ(mesh->getNumVertices(false), 13);

    mesh->setUseLogicalIds(false);
    // Without logical ids, 3 is a face of the refined mesh: the quad's first child, after the
    // three of the triangle.
    EXPECT_EQ(cornersOf(*mesh, 3), (std::vector<int>{1, 10, 6, 8}));
    EXPECT_EQ(mesh->getNumFaces(false), 7);
}

TEST(MeshQueries, CageCountsOfAGridOrderedMesh) {
    auto mesh = gridOrderedLevelTwoGrid();
    // Four faces refined twice give 4 * 16 = 64, on 9 x 9 vertices.
    EXPECT_EQ(mesh->getNumFaces(true), 64);
    EXPECT_EQ(mesh->getNumVertices(true), 81);  // no cage evaluation: the base rule
    mesh->setIsCageFaceEvaluation(true);
    // Cage evaluation changes the answers for true alone, back to the 2 x 2 grid with its 3 x 3
    // vertices; those for false stay.
    EXPECT_EQ(mesh->getNumFaces(true), 4);
    EXPECT_EQ(mesh->getNumVertices(true), 9);
    EXPECT_EQ(mesh->getNumVertices(false), 81);
    EXPECT_EQ(mesh->getNumFaces(false), 64);

    implOf(*mesh).gridCellOrder = false;  // corner cells are not where the count reads them
    EXPECT_EQ(mesh->getNumVertices(true), 81);
}

// 4^16 does not fit an int: no cage face count there, nor below level 0.
TEST(MeshQueries, CageCountOutsideTheCellLevels) {
    auto mesh = buildMesh(gridMesh(2, 2), true, false);
    mesh->setIsCageFaceEvaluation(true);
    for (int level : {16, 40, -1}) {
        // Sets the stored level without refining, so the mesh keeps its nine vertices while the
        // face count drops to 0.
        mesh->setLevel(level);
        EXPECT_EQ(mesh->getNumFaces(true), 0) << level;
        EXPECT_EQ(mesh->getNumVertices(true), 9) << level;
    }
}

}  // namespace
}  // namespace qelsubd::test
