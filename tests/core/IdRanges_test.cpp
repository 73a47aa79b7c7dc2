// Levels, ids and vertex ranges at the edges of the int range: they give the
// "nothing" answer of their call, never an overflowed or divided-by-zero one.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

using Box6 = std::array<double, 6>;  // minX maxX minY maxY minZ maxZ

constexpr double kUntouched = 123.0;
const Box6 kSentinel = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
const Box6 kZeros = {0, 0, 0, 0, 0, 0};

Box6 cageBox(QelSubd& mesh, int face) {
    Box6 b = kSentinel;
    mesh.getFaceBounds(face, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], true, false);
    return b;
}

Box6 cageListBox(QelSubd& mesh, const std::vector<int>& faces) {
    Box6 b = kSentinel;
    mesh.getFacesBounds(faces, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], true, false);
    return b;
}

// The 2 x 2 grid refined once in grid order, with cage-face evaluation on.
std::unique_ptr<QelSubd> cageGrid() {
    auto mesh = buildMesh(gridMesh(2, 2), true, false);
    mesh->subdivide(1);
    mesh->setIsCageFaceEvaluation(true);
    return mesh;
}

// Every evaluation of a cage face at a level whose 4^level no int holds
// fails as an unknown id; before, 4^16 wrapped to 0 and was divided by.
TEST(IdRanges, CageEvaluationRefusesLevelsWithoutCellNumbering) {
    auto mesh = cageGrid();
    for (int level : {16, 17, 31, -1}) {
        SCOPED_TRACE(level);
        mesh->setLevel(level);
        testing::internal::CaptureStdout();
        double s = 9, t = 9, p[3] = {9, 9, 9}, du[3], dv[3], ku = 9, kv = 9;
        EXPECT_FALSE(mesh->evaluate(0, 0.3, 0.3, &s, &t, p, du, dv));
        EXPECT_EQ(std::vector<double>(p, p + 3), std::vector<double>(3, 0.0));
        EXPECT_FALSE(mesh->evaluatePosition(0, 0.3, 0.3, p, du, dv));
        EXPECT_FALSE(mesh->evaluateUV(0, 0.3, 0.3, &s, &t));
        EXPECT_FALSE(mesh->evaluateCurvature(0, 0.3, 0.3, &ku, &kv));
        const int face = 0;
        const double u = 0.3, v = 0.3;
        bool ok = true;
        EXPECT_EQ(mesh->evaluateMany(1, &face, &u, &v, p, nullptr, nullptr, nullptr, nullptr, &ok),
                  0);
        EXPECT_FALSE(ok);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("called with faceId 0 >= upper bound"), std::string::npos);
        EXPECT_EQ(cageBox(*mesh, 0), kSentinel);
    }
}

TEST(IdRanges, CageBoundsOfIdsOutsideTheCageFaces) {
    auto mesh = cageGrid();
    struct Case {
        int face;
        Box6 expected;
    };
    const Case table[] = {{INT_MIN, kSentinel}, {-1, kSentinel}, {4, kZeros}, {INT_MAX, kZeros}};
    for (const Case& c : table) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(cageBox(*mesh, c.face), c.expected);
        EXPECT_EQ(cageListBox(*mesh, {c.face}), c.expected);
    }
    // A real cage face still covers its four cells.
    Box6 cells = kSentinel;
    mesh->getFacesBounds({12, 13, 14, 15}, &cells[0], &cells[1], &cells[2], &cells[3], &cells[4],
                         &cells[5], false, false);
    EXPECT_NE(cells, kSentinel);
    EXPECT_EQ(cageBox(*mesh, 3), cells);
}

// A stored level need not match the mesh: cells are numbered as long as the
// whole range of the face is an int.
TEST(IdRanges, CellsOfFacesWhoseRangeIsNoInt) {
    auto mesh = buildMesh(gridMesh(2, 2));
    struct Case {
        int level;
        int face;
        std::vector<int> cells;
    };
    const Case table[] = {
        {1, INT_MIN, {}},
        {1, -1, {}},
        {1, INT_MAX, {}},
        {1, INT_MAX / 4, {INT_MAX - 3, INT_MAX - 2, INT_MAX - 1, INT_MAX}},
        {1, INT_MAX / 4 + 1, {}},
        {3, INT_MIN / 64, {}},
        {3, INT_MAX / 64 + 1, {}},
        {2, 1, {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", face " << c.face);
        mesh->setLevel(c.level);
        std::vector<int> cells;
        mesh->getCellsOfFace(c.face, cells, true);
        EXPECT_EQ(cells, c.cells);
    }
    mesh->setLevel(1);
    EXPECT_EQ(mesh->getFaceOfCell(-1), -1);
    EXPECT_EQ(mesh->getFaceOfCell(INT_MIN), -1);
    EXPECT_EQ(mesh->getFaceOfCell(7), 1);
}

// Ranges are cut at the last vertex in wide arithmetic: a count near
// INT_MAX copies to the end instead of overflowing to nothing.
TEST(IdRanges, PositionRangesNearTheIntLimits) {
    const MeshData data = gridMesh(2, 2);  // nine vertices
    std::vector<float> source(3 * 9);
    for (size_t i = 0; i < source.size(); ++i) source[i] = 100.0f + static_cast<float>(i);
    struct Case {
        int first;
        int count;
        int copiedFrom;  // vertices copiedFrom .. copiedTo - 1 take the source
        int copiedTo;
    };
    const Case table[] = {{1, INT_MAX, 1, 9},
                          {0, INT_MAX, 0, 9},
                          {8, INT_MAX, 8, 9},
                          {INT_MAX, 1, 0, 0},
                          {INT_MAX, INT_MAX, 0, 0},
                          {INT_MIN, 4, 0, 0},
                          {INT_MIN, INT_MAX, 0, 0},
                          {3, -1, 3, 9},
                          {3, 2, 3, 5}};
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << ", count " << c.count);
        auto mesh = buildMesh(data);
        mesh->setVertexPositions(source.data(), c.first, c.count);
        for (int v = 0; v < 9; ++v) {
            const float* p = mesh->getVertexPosition(static_cast<unsigned>(v));
            const bool copied = v >= c.copiedFrom && v < c.copiedTo;
            const float expected =
                copied ? source[3 * static_cast<size_t>(v - c.copiedFrom)] : data.positions[3 * v];
            EXPECT_EQ(p[0], expected) << "vertex " << v;
        }
    }
}

}  // namespace
}  // namespace qelsubd::test
