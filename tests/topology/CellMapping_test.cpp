/*
 * Checks how cells of a refined mesh are numbered and how their parameters map to base faces and
 * back. On an all-quad mesh a base face owns 4^level consecutive cells; where first-step records
 * exist, the ranges follow the recorded level-1 quads instead. Most expected numbers come from
 * small grids and can be worked out by hand. Outputs start at values such as -7 that no valid
 * answer has, so a call that must not answer can be told from one that does.
 */
#include <gtest/gtest.h>

#include "support/HandRefined.h"
#include "support/Internal.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

// (u, v) pass through a handful of double operations on values near 1:
// a few ulps of double, far below this bound.
constexpr double kParamTolerance = 1e-12;

// getSubFaces hands over an array that the caller must free with delete[]. Null with count 0 gives
// an empty vector.
std::vector<int> subFaces(QelSubd& mesh, int level, int baseFace) {
    int* cells = nullptr;
    int count = 0;
    mesh.getSubFaces(level, baseFace, &cells, &count);
    std::vector<int> result(cells, cells + count);
    delete[] cells;
    return result;
}

std::vector<int> range(int first, int count) {
    std::vector<int> r;
    for (int i = 0; i < count; ++i) r.push_back(first + i);
    return r;
}

TEST(CellMapping, LevelZeroIsTheIdentity) {
    auto mesh = buildMesh(gridMesh(3, 2));
    int cell = -1, face = -1, baseFace = -1;
    double u = -1, v = -1;
    mesh->faceToCellParam(5, 0.3, 0.7, &cell, &u, &v);
    EXPECT_EQ(cell, 5);
    EXPECT_DOUBLE_EQ(u, 0.3);
    EXPECT_DOUBLE_EQ(v, 0.7);
    mesh->cellToFaceParam(0, 5, 0.3, 0.7, &face, &u, &v);
    EXPECT_EQ(face, 5);
    EXPECT_DOUBLE_EQ(u, 0.3);
    mesh->getCellBaseFace(0, 5, &baseFace);
    EXPECT_EQ(baseFace, 5);
    EXPECT_EQ(mesh->getFaceOfCell(5), 5);
    std::vector<int> cells = {9};
    // The last argument true drops the 9 already in the list; with false the cells are appended.
    mesh->getCellsOfFace(5, cells, true);
    EXPECT_EQ(cells, std::vector<int>{5});
}

TEST(CellMapping, FaceToCellAtLevelTwo) {
    auto mesh = buildMesh(gridMesh(2, 2), true, false);
    mesh->setLevel(2);
    int cell = -1;
    double u = -1, v = -1;
    mesh->faceToCellParam(3, 1.0, 0.25, &cell, &u, &v);  // u = 1 falls in the last column
    // Face 3 starts at cell 3 * 16 = 48, and column 3 of row 1 is its cell 7. The expected u is 4
    // * 0.9999999 - 3: the parameter is held just below 1 so that the column stays in range.
    EXPECT_EQ(cell, 55);
    EXPECT_NEAR(u, 0.9999996, kParamTolerance);
    EXPECT_EQ(v, 0.0);

    int face = -1;
    mesh->cellToFaceParam(2, 55, 0.5, 0.5, &face, &u, &v);
    EXPECT_EQ(face, 3);
    // Column 3 and row 1 of four: (3 + 0.5) / 4 and (1 + 0.5) / 4.
    EXPECT_EQ(u, 0.875);
    EXPECT_EQ(v, 0.375);
    EXPECT_EQ(mesh->getFaceOfCell(55), 3);
}

TEST(CellMapping, CellToFaceInvertsFaceToCell) {
    auto mesh = buildMesh(gridMesh(2, 2), true, false);
    for (int level = 1; level <= 3; ++level) {
        mesh->setLevel(level);
        // (0.5, 0.5) lies on a cell border at each of these levels. It has to go to the cell where
        // it is 0, since cell parameters stay below 1.
        for (auto [u, v] : {std::pair{0.1, 0.9}, {0.5, 0.5}, {0.99, 0.01}, {0.3, 0.6}}) {
            int cell = -1, face = -1;
            double cu = -1, cv = -1, fu = -1, fv = -1;
            mesh->faceToCellParam(2, u, v, &cell, &cu, &cv);
            EXPECT_GE(cu, 0.0);
            EXPECT_LT(cu, 1.0);
            mesh->cellToFaceParam(level, cell, cu, cv, &face, &fu, &fv);
            EXPECT_EQ(face, 2);
            EXPECT_NEAR(fu, u, kParamTolerance) << level;
            EXPECT_NEAR(fv, v, kParamTolerance) << level;
        }
    }
}

TEST(CellMapping, CellsAndBaseFaceOfCells) {
    auto mesh = buildMesh(gridMesh(2, 2));
    mesh->setLevel(1);
    std::vector<int> cells = {99};
    mesh->getCellsOfFace(2, cells, false);
    EXPECT_EQ(cells, (std::vector<int>{99, 8, 9, 10, 11}));
    int baseFace = -1;
    mesh->setLevel(3);
    mesh->getCellBaseFace(3, 130, &baseFace);  // 130 / 64
    EXPECT_EQ(baseFace, 2);

    // With recorded level-1 quads the base face comes from them.
    auto recorded = levelOneTriangleAndQuad();
    // 13 / 4 = 3 is the first quad of base face 1, after the triangle's three. Dividing by 16, as
    // for an all-quad mesh, would give face 0.
    recorded->getCellBaseFace(2, 13, &baseFace);  // level-1 quad 3
    EXPECT_EQ(baseFace, 1);
    recorded->getCellBaseFace(2, 11, &baseFace);  // level-1 quad 2
    EXPECT_EQ(baseFace, 0);
}

TEST(CellMapping, SubFacesOfBaseFaces) {
    auto quads = buildMesh(gridMesh(2, 2));
    EXPECT_EQ(subFaces(*quads, 2, 1), range(16, 16));
    EXPECT_EQ(subFaces(*quads, 0, 3), range(3, 1));

    auto recorded = levelOneTriangleAndQuad();
    // The base quad owns level-1 quads 3 to 6, thus level-2 cells 12 to 27.
    EXPECT_EQ(subFaces(*recorded, 2, 1), range(12, 16));
    EXPECT_EQ(subFaces(*recorded, 1, 0), range(0, 3));
}

// cells and count go in as well as out: the call looks at the buffer it is given, so both must be
// passed on unchanged between calls.
TEST(CellMapping, SubFacesBuffer) {
    auto mesh = buildMesh(gridMesh(2, 2));
    int* cells = nullptr;
    int count = 0;
    mesh->getSubFaces(1, 0, &cells, &count);
    int* first = cells;
    mesh->getSubFaces(1, 3, &cells, &count);  // same count: the same buffer
    EXPECT_EQ(cells, first);
    EXPECT_EQ(std::vector<int>(cells, cells + count), range(12, 4));
    mesh->getSubFaces(2, 3, &cells, &count);
    EXPECT_EQ(count, 16);
    EXPECT_EQ(std::vector<int>(cells, cells + count), range(48, 16));

    // Non-quads and no first-step records: no range, and the buffer goes.
    auto mixed = buildMesh(triangleAndQuadMesh());
    // With null returned, nothing is left here to delete.
    mixed->getSubFaces(1, 0, &cells, &count);
    EXPECT_EQ(cells, nullptr);
    EXPECT_EQ(count, 0);
}

// Outside 0..15 a power of 4 overflows or means nothing: no answer at all.
TEST(CellMapping, LevelsWithoutCellNumbering) {
    auto mesh = buildMesh(gridMesh(2, 2));
    // 4^15 is 2^30 and fits a 32-bit int; 4^16 is 2^32 and does not.
    for (int level : {16, -1}) {
        SCOPED_TRACE(level);
        mesh->setLevel(level);
        int cell = -7, face = -7, baseFace = -7;
        double u = -7, v = -7;
        mesh->faceToCellParam(1, 0.5, 0.5, &cell, &u, &v);
        mesh->cellToFaceParam(level, 3, 0.5, 0.5, &face, &u, &v);
        mesh->getCellBaseFace(level, 3, &baseFace);
        EXPECT_EQ(cell, -7);
        EXPECT_EQ(face, -7);
        EXPECT_EQ(baseFace, -7);
        EXPECT_EQ(u, -7);
        // The result is returned rather than written to an output, so here -1 stands for no
        // answer.
        EXPECT_EQ(mesh->getFaceOfCell(3), -1);
        std::vector<int> cells = {1};
        mesh->getCellsOfFace(0, cells, false);
        EXPECT_EQ(cells, std::vector<int>{1});
        EXPECT_TRUE(subFaces(*mesh, level, 0).empty());
    }
}

TEST(CellMapping, RecordedBaseFacesNotYetThere) {
    auto mesh = buildMesh(gridMesh(2, 2), false, true);
    mesh->setLevel(2);
    int baseFace = -7;
    // Plain division would say face 1, 20 / 16, but the output has to stay untouched.
    mesh->getCellBaseFace(2, 20, &baseFace);
    EXPECT_EQ(baseFace, -7);
}

}  // namespace
}  // namespace qelsubd::test
