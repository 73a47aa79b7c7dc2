// Refinement to a level: numbering of the new points, the new face lists in
// both cell orders, and the records of the first step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "support/RefineMeshes.h"

namespace qelsubd::test {
namespace {

// Refines small meshes and checks the resulting arrays against numbers worked out by hand or
// counted from the input. New points are numbered old vertices first, then face points, then edge
// points, and the expected corner lists and totals follow from that. Default and grid order are
// compared on the same quad, and the linear lattice extends the grid check to deeper levels.
// Further tests read the first step's records, which the logical and cage counts depend on, and
// the last one covers texture coordinates that are zero.
int edgeCount(const MeshData& mesh) {
    std::set<std::pair<int, int>> edges;
    int offset = 0;
    for (int n : mesh.faceVertexCounts) {
        for (int i = 0; i < n; ++i) {
            const int a = mesh.faceVertexIndices[offset + i];
            const int b = mesh.faceVertexIndices[offset + (i + 1) % n];
            // The smaller index goes first, so an edge that two faces run in opposite directions,
            // such as 1-2 and 2-1, is counted once.
            edges.insert({std::min(a, b), std::max(a, b)});
        }
        offset += n;
    }
    return static_cast<int>(edges.size());
}

// Valid only once every face is a quad, as after any step: face k then starts at entry 4 * k.
std::vector<int> corners(QelSubdImpl& m, int face) {
    return {m.mesh.faceVertexIndices.begin() + 4 * face,
            m.mesh.faceVertexIndices.begin() + 4 * face + 4};
}

TEST(Subdivide, OneQuadInDefaultOrderStartsEachChildAtItsOldVertex) {
    // Face 0 1 3 2; edges 0-1, 1-3, 3-2, 2-0 become points 5 to 8, the face
    // point is 4.
    auto mesh = buildMesh(gridMesh(1, 1));
    // 4 old vertices, 1 face point and 4 edge points make the 9 positions.
    mesh->subdivide(1);
    QelSubdImpl& m = impl(*mesh);
    EXPECT_EQ(m.getLevel(), 1);
    ASSERT_EQ(m.mesh.positions.size(), 9u);
    ASSERT_EQ(m.mesh.faceVertexCounts, std::vector<int>(4, 4));
    // Holds the start of each face and no closing 16, unlike baseFaceOffsets in the first step's
    // records, which ends with the total.
    EXPECT_EQ(m.mesh.faceOffsets, (std::vector<int>{0, 4, 8, 12}));
    // Each child runs old vertex, edge point towards the next corner, face point, edge point from
    // the previous corner. For old vertex 3, the third corner, that gives 3, 7 (edge 3-2), 4, 6
    // (edge 1-3).
    EXPECT_EQ(corners(m, 0), (std::vector<int>{0, 5, 4, 8}));
    EXPECT_EQ(corners(m, 1), (std::vector<int>{1, 6, 4, 5}));
    EXPECT_EQ(corners(m, 2), (std::vector<int>{3, 7, 4, 6}));
    EXPECT_EQ(corners(m, 3), (std::vector<int>{2, 8, 4, 7}));
    // Texture coordinates are numbered alike (no seams here).
    EXPECT_EQ(m.mesh.faceUVIndices, m.mesh.faceVertexIndices);
}

TEST(Subdivide, OneQuadInGridOrderStoresChildrenRowByRowFromTheirLowerLeft) {
    auto mesh = buildMesh(gridMesh(1, 1), true);
    mesh->subdivide(1);
    QelSubdImpl& m = impl(*mesh);
    EXPECT_EQ(corners(m, 0), (std::vector<int>{0, 5, 4, 8}));  // lower left
    // The default child 1 6 4 5 turned by one corner, so that it starts at its lower left point 5;
    // the winding stays the same.
    EXPECT_EQ(corners(m, 1), (std::vector<int>{5, 1, 6, 4}));  // lower right
    // Default order has the child of vertex 3 here. Rows put the upper left cell, the child of
    // vertex 2, before it, so the last two children change places.
    EXPECT_EQ(corners(m, 2), (std::vector<int>{8, 4, 7, 2}));  // upper left
    EXPECT_EQ(corners(m, 3), (std::vector<int>{4, 6, 3, 7}));  // upper right
}

// In linear mode the refined grid is the exact dyadic lattice, so every
// cell's corners can be checked against its row and column.
TEST(Subdivide, GridOrderCellsAreRowMajorInsideEveryBaseFace) {
    struct Case {
        int columns, rows, level;
    };
    for (const Case c : {Case{1, 1, 2}, Case{2, 1, 1}, Case{2, 1, 3}, Case{1, 2, 2}}) {
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << " level " << c.level);
        auto mesh = buildMesh(gridMesh(c.columns, c.rows), true);
        mesh->setIsLinearInterpolation(true);
        mesh->subdivide(c.level);
        QelSubdImpl& m = impl(*mesh);
        // Each step halves a cell both ways: level 3 gives 8 cells along a side and 64 per base
        // face.
        const int side = 1 << c.level;
        const int perFace = side * side;
        ASSERT_EQ(m.mesh.faceVertexCounts.size(),
                  static_cast<size_t>(c.columns * c.rows * perFace));
        for (int b = 0; b < c.columns * c.rows; ++b) {
            const float x0 = static_cast<float>(b % c.columns),
                        y0 = static_cast<float>(b / c.columns);
            for (int cell = 0; cell < perFace; ++cell) {
                const float row = static_cast<float>(cell / side);
                const float column = static_cast<float>(cell % side);
                // A power of two, so the lattice coordinates are exact in float and positions can
                // be compared without a tolerance.
                const float step = 1.0f / static_cast<float>(side);
                // Corners run counter-clockwise from the lower left, the frame that grid order
                // gives each cell.
                const float expected[4][2] = {{column * step, row * step},
                                              {(column + 1) * step, row * step},
                                              {(column + 1) * step, (row + 1) * step},
                                              {column * step, (row + 1) * step}};
                // Each base face owns one unbroken block of cells. For 2x1 at level 3, cell 10 of
                // face 1 is k = 74, in row 1 and column 2, with its lower left at (1.25, 0.125).
                const int k = b * perFace + cell;
                for (int corner = 0; corner < 4; ++corner) {
                    const Float3& p = m.mesh.positions[m.mesh.faceVertexIndices[4 * k + corner]];
                    const Float2& t = m.mesh.uvs[m.mesh.faceUVIndices[4 * k + corner]];
                    ASSERT_EQ(p[0], x0 + expected[corner][0])
                        << "cell " << k << " corner " << corner;
                    ASSERT_EQ(p[1], y0 + expected[corner][1])
                        << "cell " << k << " corner " << corner;
                    // Texture coordinates of gridMesh are the positions
                    // scaled to the unit square; they must move with the
                    // cells.
                    ASSERT_FLOAT_EQ(t[0], p[0] / static_cast<float>(c.columns)) << "cell " << k;
                    ASSERT_FLOAT_EQ(t[1], p[1] / static_cast<float>(c.rows)) << "cell " << k;
                }
            }
        }
    }
}

TEST(Subdivide, GridOrderWithNonQuadsKeepsCreationOrderAndLeavesLogicalMapsUnfilled) {
    auto grid = buildMesh(triangleAndQuadMesh(), true, true);
    auto plain = buildMesh(triangleAndQuadMesh(), false, false);
    grid->subdivide(2);
    plain->subdivide(2);
    QelSubdImpl& m = impl(*grid);
    // Grid order may change how cells are arranged, never how many there are.
    ASSERT_EQ(m.mesh.faceVertexIndices.size(), impl(*plain).mesh.faceVertexIndices.size());
    // Children keep their parent's frame, but no block is reordered: the
    // cells of the triangle stay first, in creation order.
    EXPECT_EQ(m.mesh.faceIds, impl(*plain).mesh.faceIds);
    // Seven entries after two steps, since the records describe the first step: three quads from
    // the triangle and four from the quad.
    EXPECT_EQ(m.firstStep.quadBaseFace, (std::vector<int>{0, 0, 0, 1, 1, 1, 1}));
    // The maps have their full size, 7 quads and 4 logical faces, but -1 marks each entry as
    // unset.
    EXPECT_EQ(m.firstStep.quadLogicalFace, std::vector<int>(7, -1));
    EXPECT_EQ(m.firstStep.logicalFirstQuad, std::vector<int>(4, -1));
    EXPECT_EQ(m.firstStep.logicalIsBaseQuad, std::vector<bool>(4, false));
}

TEST(Subdivide, TriangleRecordsThreeLogicalFaces) {
    MeshData data = polygonMesh(3);
    auto mesh = buildMesh(data, false, true);
    mesh->subdivide(1);
    QelSubdImpl& m = impl(*mesh);
    EXPECT_EQ(m.mesh.faceVertexCounts, std::vector<int>(3, 4));
    EXPECT_EQ(m.firstStep.baseVertexCount, 3);
    EXPECT_EQ(m.firstStep.baseFaceOffsets, (std::vector<int>{0, 3}));
    EXPECT_EQ(m.firstStep.baseFaceVertexIndices, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m.firstStep.quadBaseFace, (std::vector<int>{0, 0, 0}));
    // A triangle is no single logical face: each of its corner quads is one, so quads and logical
    // faces are numbered alike here.
    EXPECT_EQ(m.firstStep.quadLogicalFace, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m.firstStep.logicalFirstQuad, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m.firstStep.logicalIsBaseQuad, std::vector<bool>(3, false));
}

TEST(Subdivide, QuadThenTriangleRecordsTheQuadAsOneLogicalFace) {
    MeshData data;
    data.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0.5f, 0};
    // One texture coordinate shared by every corner; the test looks at the numbering and tags
    // alone.
    data.uvs = {0, 0};
    data.faceVertexCounts = {4, 3};
    data.faceVertexIndices = {0, 1, 2, 3, 1, 4, 2};
    data.faceUVIndices = std::vector<int>(7, 0);
    data.faceIds = {10, 20};
    auto mesh = buildMesh(data, false, true);
    mesh->subdivide(2);
    QelSubdImpl& m = impl(*mesh);
    EXPECT_EQ(m.firstStep.baseFaceOffsets, (std::vector<int>{0, 4, 7}));
    EXPECT_EQ(m.firstStep.quadBaseFace, (std::vector<int>{0, 0, 0, 0, 1, 1, 1}));
    // The four children of the base quad share logical face 0, while each corner quad of the
    // triangle gets its own, 1 to 3. The first quads below therefore jump from 0 to 4 and then go
    // up by one.
    EXPECT_EQ(m.firstStep.quadLogicalFace, (std::vector<int>{0, 0, 0, 0, 1, 2, 3}));
    EXPECT_EQ(m.firstStep.logicalFirstQuad, (std::vector<int>{0, 4, 5, 6}));
    EXPECT_EQ(m.firstStep.logicalIsBaseQuad, (std::vector<bool>{true, false, false, false}));
    // Only the first step records; the base is the mesh the call began with.
    EXPECT_EQ(m.firstStep.baseVertexCount, 5);
    // Every cell carries the tag of its base face: 4 x 4 cells of the quad,
    // then 3 x 4 of the triangle.
    std::vector<int> expectedIds(16, 10);
    expectedIds.insert(expectedIds.end(), 12, 20);
    EXPECT_EQ(m.mesh.faceIds, expectedIds);
}

TEST(Subdivide, LevelZeroChangesNothing) {
    const MeshData data = mixedPolygonMesh();
    auto mesh = buildMesh(data);
    // A stored level other than 0 shows that subdivide(0) sets the level itself rather than
    // leaving it alone.
    mesh->setLevel(3);
    mesh->subdivide(0);
    QelSubdImpl& m = impl(*mesh);
    EXPECT_EQ(m.getLevel(), 0);
    EXPECT_EQ(m.mesh.positions.size(), static_cast<size_t>(data.numVertices()));
    EXPECT_EQ(m.mesh.faceVertexCounts, data.faceVertexCounts);
    EXPECT_EQ(m.mesh.faceVertexIndices, data.faceVertexIndices);
    EXPECT_EQ(m.mesh.faceOffsets, (std::vector<int>{0, 3, 7}));
}

TEST(Subdivide, PolygonsBecomeQuadsWithCountsFromTheirCorners) {
    const std::vector<std::pair<const char*, MeshData>> cases = {{"triangle", polygonMesh(3)},
                                                                 {"pentagon", polygonMesh(5)},
                                                                 {"heptagon", polygonMesh(7)},
                                                                 {"mixed", mixedPolygonMesh()}};
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        auto mesh = buildMesh(data);
        mesh->subdivide(1);
        QelSubdImpl& m = impl(*mesh);
        const int corners = static_cast<int>(data.faceVertexIndices.size());
        const int edges = edgeCount(data);
        EXPECT_EQ(m.mesh.faceVertexCounts, std::vector<int>(corners, 4));
        // For the triangle this is 3 + 1 + 3 = 7. Texture coordinates add up the same way because
        // these meshes have no seams.
        EXPECT_EQ(static_cast<int>(m.mesh.positions.size()),
                  data.numVertices() + data.numFaces() + edges);
        EXPECT_EQ(static_cast<int>(m.mesh.uvs.size()), data.numUVs() + data.numFaces() + edges);
        EXPECT_FALSE(m.mesh.hasNonQuads.load());
        // A second step sees quads only: every face becomes four.
        const int verticesAfterOne = static_cast<int>(m.mesh.positions.size());
        // The second step adds a point per quad and per edge. Each old edge has become two, and
        // each corner added one edge between a face point and an edge point, hence 2 * edges +
        // corners. The triangle goes from 7 to 7 + 3 + 6 + 3 = 19.
        mesh->subdivide(1);
        EXPECT_EQ(m.mesh.faceVertexCounts.size(), static_cast<size_t>(4 * corners));
        EXPECT_EQ(static_cast<int>(m.mesh.positions.size()),
                  verticesAfterOne + corners + 2 * edges + corners);
    }
}

TEST(Subdivide, TriangleAndQuadWithRecordsMapLogicalFacesToCells) {
    auto mesh = buildMesh(triangleAndQuadMesh(), false, true);
    mesh->subdivide(2);
    mesh->setUseLogicalIds(true);
    std::vector<int> logical;
    // Base face 1 is the quad; the triangle before it takes logical faces 0 to 2, which leaves 3.
    mesh->getLogicalFaces(1, logical, true);
    EXPECT_EQ(logical, (std::vector<int>{3}));
    EXPECT_EQ(mesh->getBaseFaceOfLogicalFace(2), 0);
    EXPECT_EQ(mesh->getBaseFaceOfLogicalFace(3), 1);
    std::vector<int> firstCells(4), cellCounts(4);
    mesh->getCellRanges(2, {}, firstCells, cellCounts);
    // At level 2 a triangle piece has been split once since it became a quad, giving 4 cells, and
    // the whole quad twice, giving 16: 28 cells in all.
    EXPECT_EQ(cellCounts, (std::vector<int>{4, 4, 4, 16}));
    EXPECT_EQ(firstCells, (std::vector<int>{0, 4, 8, 12}));
    int* cells = nullptr;
    int count = 0;
    // The index is a base face even with logical ids on: 1 is the quad with cells 12 to 27,
    // whereas logical face 1 would have cells 4 to 7.
    mesh->getSubFaces(2, 1, &cells, &count);
    ASSERT_EQ(count, 16);
    for (int i = 0; i < count; ++i) EXPECT_EQ(cells[i], 12 + i);
    // The call allocates the array and the caller has to free it.
    delete[] cells;
}

TEST(Subdivide, LogicalConversionRefinesOnceAndCountsBothWays) {
    auto mesh = buildMesh(triangleAndQuadMesh());
    mesh->setUseLogicalIds(true);
    // With logical ids, false counts logical faces, three for the triangle and one for the quad,
    // and stays 4 across the conversion. True counts the faces stored at the moment: 2 before it,
    // 7 after.
    EXPECT_EQ(mesh->getNumFaces(false), 4);
    EXPECT_EQ(mesh->getNumFaces(true), 2);
    const int* quadCorners = mesh->getFaceVertexIndices(3);  // converts
    EXPECT_EQ(mesh->getLevel(), 1);
    EXPECT_EQ(mesh->getNumFaces(false), 4);
    EXPECT_EQ(mesh->getNumFaces(true), 7);
    // Logical face 3 is a whole base quad, so its corners are still the base ones although the
    // stored mesh is now refined.
    EXPECT_EQ(std::vector<int>(quadCorners, quadCorners + 4), (std::vector<int>{1, 3, 4, 2}));
    QelSubdImpl& m = impl(*mesh);
    // Logical face 0 is a piece of the triangle and so has a stored quad of its own, which the
    // pointer addresses directly.
    EXPECT_EQ(mesh->getFaceVertexIndices(0), &m.mesh.faceVertexIndices[0]);
}

TEST(Subdivide, GridAtLevelTwoCountsCageFacesAndVertices) {
    auto mesh = buildMesh(gridMesh(2, 2), true);
    mesh->subdivide(2);
    mesh->setIsCageFaceEvaluation(true);
    EXPECT_EQ(mesh->getNumFaces(true), 4);
    EXPECT_EQ(mesh->getNumVertices(true), 9);
    // Two steps make an 8 by 8 grid of cells, so 9 * 9 = 81 vertices, against the cage's 3 * 3 =
    // 9.
    EXPECT_EQ(mesh->getNumVertices(false), 81);
}

// Coordinates that are all zero are left out of the texture passes; one
// coordinate off zero, in the first or the last block of the scan, brings
// them back.
TEST(Subdivide, TextureCoordinatesAllZeroStayZeroAndOneOffZeroIsRefined) {
    MeshData grid = gridMesh(60, 60);
    const int last = grid.numUVs() - 1;
    for (const int offZero : {-1, 0, last}) {
        SCOPED_TRACE(offZero);
        MeshData m = grid;
        std::fill(m.uvs.begin(), m.uvs.end(), 0.0f);
        // Only the first component leaves zero, so the second must stay 0 in every refined
        // coordinate.
        if (offZero >= 0) m.uvs[2 * offZero] = 1.0f;
        auto mesh = buildMesh(m);
        mesh->subdivide(2);
        int nonZero = 0;
        for (int t = 0; t < mesh->getNumUVs(); ++t) {
            const float* uv = mesh->getUV(t);
            EXPECT_EQ(uv[1], 0.0f);
            // Negative zero compares equal to 0.0f, so the sign bit has to be tested separately.
            EXPECT_FALSE(std::signbit(uv[0]) || std::signbit(uv[1]));
            nonZero += uv[0] != 0.0f ? 1 : 0;
        }
        if (offZero < 0) {
            EXPECT_EQ(nonZero, 0);
        } else {
            // The corner's own point and the points it reaches in two steps.
            EXPECT_GT(nonZero, 9);
            // Old coordinates keep their index through both steps, so offZero still names the
            // corner that was set.
            EXPECT_GT(mesh->getUV(offZero)[0], 0.0f);
        }
    }
}

}  // namespace
}  // namespace qelsubd::test
