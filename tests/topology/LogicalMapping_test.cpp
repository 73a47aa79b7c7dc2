/*
 * Checks the mapping between cells, level-1 quads and logical faces. A base quad is one logical
 * face made of four level-1 quads, while each level-1 quad of another base face is a logical face
 * of its own. Going from a cell up to its logical face undoes one fold per refinement step, and
 * stops at the level-1 quad if that is itself the logical face. The tests read these relations
 * from first-step records, written by hand or made by levelOneTriangleAndQuad, and also cover
 * meshes that have none.
 */
#include <gtest/gtest.h>

#include "support/HandRefined.h"
#include "support/Internal.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

// Folds halve and mirror (u, v); the values used are exact in binary, and a
// round trip costs a few ulps at most.
constexpr double kParamTolerance = 1e-12;

/// One base quad after one step, with its records: logical face 0 made of
/// level-1 quads 0..3.
std::unique_ptr<QelSubd> levelOneQuad() {
    auto mesh = buildMesh(gridMesh(2, 2), false, true);  // four quads stand in for them
    QelSubdImpl& impl = implOf(*mesh);
    impl.firstStep.baseVertexCount = 4;
    // One entry more than there are base faces: the corners of face f run from entry f up to entry
    // f + 1.
    impl.firstStep.baseFaceOffsets = {0, 4};
    impl.firstStep.baseFaceVertexIndices = {0, 1, 2, 3};
    impl.firstStep.quadBaseFace = {0, 0, 0, 0};
    impl.firstStep.quadLogicalFace = {0, 0, 0, 0};
    // Indexed by logical face, like the flag below. The flag says that quads 0 to 3 together make
    // up the face; without it, quad 0 alone would be the face.
    impl.firstStep.logicalFirstQuad = {0};
    impl.firstStep.logicalIsBaseQuad = {true};
    mesh->setLevel(1);
    return mesh;
}

// The -7 start values survive when a call writes nothing, which is how the tests recognise a
// refusal.
struct Mapped {
    int face = -7;
    double u = -7, v = -7;
};

Mapped cellToLogical(QelSubd& mesh, int level, int cell, double u, double v) {
    Mapped m;
    mesh.cellToLogicalFaceParam(level, cell, u, v, &m.face, &m.u, &m.v);
    return m;
}

TEST(LogicalMapping, CellToLogicalFaceOfAWholeQuad) {
    auto mesh = levelOneQuad();
    mesh->setLevel(2);
    // Cell 6 is the child at corner 2 of level-1 quad 1; its origin is the
    // face point.
    Mapped centre = cellToLogical(*mesh, 2, 6, 0, 0);
    EXPECT_EQ(centre.face, 0);
    EXPECT_NEAR(centre.u, 0.5, kParamTolerance);
    EXPECT_NEAR(centre.v, 0.5, kParamTolerance);
    // Two folds: corner 2 takes (1, 0) to (0.5, 1) in quad 1, then corner 1 takes (s, t) to (1 - t
    // / 2, s / 2), which is (0.5, 0.25).
    Mapped side = cellToLogical(*mesh, 2, 6, 1, 0);
    EXPECT_NEAR(side.u, 0.5, kParamTolerance);
    EXPECT_NEAR(side.v, 0.25, kParamTolerance);
}

TEST(LogicalMapping, CellToLogicalFaceOfASplitFace) {
    auto mesh = levelOneTriangleAndQuad();
    // Level-1 quad 2 is logical face 2 itself: one fold, for the child.
    Mapped piece = cellToLogical(*mesh, 2, 9, 0, 0);
    EXPECT_EQ(piece.face, 2);
    EXPECT_NEAR(piece.u, 1.0, kParamTolerance);
    EXPECT_NEAR(piece.v, 0.0, kParamTolerance);
    // Level-1 quad 4 starts at corner 1 of the base quad, logical face 3.
    Mapped corner = cellToLogical(*mesh, 1, 4, 0, 0);
    EXPECT_EQ(corner.face, 3);
    EXPECT_NEAR(corner.u, 1.0, kParamTolerance);
    EXPECT_NEAR(corner.v, 0.0, kParamTolerance);
    // At level 0 the face number and u come back as given, with no look at the records: 5 is
    // returned although the mesh has just two base faces.
    Mapped level0 = cellToLogical(*mesh, 0, 5, 0.25, 0.5);
    EXPECT_EQ(level0.face, 5);
    EXPECT_EQ(level0.u, 0.25);
}

TEST(LogicalMapping, LogicalToQuadInvertsTheLastFold) {
    auto mesh = levelOneTriangleAndQuad();
    QelSubdImpl& impl = implOf(*mesh);
    struct Case {
        int logicalFace;
        double u, v;
        int quad;
        double quadU, quadV;
    };
    // Face 3 starts at quad 3, and the quadrant of (u, v) adds the corner number: (0.75, 0.75) is
    // corner 2, so quad 5. Face 1 is a single quad, and its parameters pass unchanged.
    const Case table[] = {{3, 0.75, 0.75, 5, 0.5, 0.5},
                          {3, 0.25, 0.75, 6, 0.5, 0.5},
                          {3, 0.25, 0.25, 3, 0.5, 0.5},
                          {3, 0.75, 0.25, 4, 0.5, 0.5},
                          {1, 0.75, 0.25, 1, 0.75, 0.25}};
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.logicalFace << " " << c.u << " " << c.v);
        int quad = -7;
        double qu = -7, qv = -7;
        logicalToQuadParam(impl.firstStep, c.logicalFace, c.u, c.v, &quad, &qu, &qv);
        EXPECT_EQ(quad, c.quad);
        EXPECT_NEAR(qu, c.quadU, kParamTolerance);
        EXPECT_NEAR(qv, c.quadV, kParamTolerance);
    }
    // The table's quadrant centres map to (0.5, 0.5) however a quad is turned, so these off-centre
    // points, one per quad, check the orientation. (0.9, 0.3) becomes (0.6, 0.2) in quad 4 and
    // must come back.
    for (auto [u, v] : {std::pair{0.1, 0.2}, {0.9, 0.3}, {0.6, 0.8}, {0.2, 0.7}}) {
        int quad = -7;
        double qu = -7, qv = -7;
        logicalToQuadParam(impl.firstStep, 3, u, v, &quad, &qu, &qv);
        Mapped back = cellToLogical(*mesh, 1, quad, qu, qv);
        EXPECT_EQ(back.face, 3);
        EXPECT_NEAR(back.u, u, kParamTolerance);
        EXPECT_NEAR(back.v, v, kParamTolerance);
    }
}

TEST(LogicalMapping, TrianglePiecesAndAWholeQuad) {
    auto mesh = levelOneTriangleAndQuad();
    mesh->setUseLogicalIds(true);
    mesh->setLevel(2);
    std::vector<int> logical = {42};
    // True replaces the 42; the next call, with false, appends to what this one left.
    mesh->getLogicalFaces(1, logical, true);
    EXPECT_EQ(logical, std::vector<int>{3});
    mesh->getLogicalFaces(0, logical, false);
    EXPECT_EQ(logical, (std::vector<int>{3, 0, 1, 2}));
    EXPECT_EQ(mesh->getBaseFaceOfLogicalFace(2), 0);
    EXPECT_EQ(mesh->getBaseFaceOfLogicalFace(3), 1);
    EXPECT_EQ(mesh->getBaseFaceOfLogicalFace(4), -1);
    EXPECT_EQ(mesh->getBaseFaceOfLogicalFace(-1), -1);

    std::vector<int> first(4, -1), counts(4, -1);
    // An empty list asks for all logical faces in order. At level 2 a triangle piece has 4 cells
    // and the whole quad 4 * 4 = 16, and each range starts where the one before ends.
    mesh->getCellRanges(2, {}, first, counts);
    EXPECT_EQ(counts, (std::vector<int>{4, 4, 4, 16}));
    EXPECT_EQ(first, (std::vector<int>{0, 4, 8, 12}));
    std::vector<int> first2(2, -1), counts2(2, -1);
    // Results follow the order of the request, not of the faces: face 3 has four level-1 cells
    // from 3, face 1 has one.
    mesh->getCellRanges(1, {3, 1}, first2, counts2);
    EXPECT_EQ(counts2, (std::vector<int>{4, 1}));
    EXPECT_EQ(first2, (std::vector<int>{3, 1}));
}

TEST(LogicalMapping, WithoutFirstStepRecords) {
    // All quads: every base face is a logical face of 4^level cells.
    auto quads = buildMesh(gridMesh(2, 1));
    quads->setLevel(1);
    std::vector<int> first(2, -1), counts(2, -1);
    quads->getCellRanges(1, {}, first, counts);
    EXPECT_EQ(first, (std::vector<int>{0, 4}));
    EXPECT_EQ(counts, (std::vector<int>{4, 4}));
    std::vector<int> logical = {42};
    // Without records nothing is appended, and the 42 stays.
    quads->getLogicalFaces(1, logical, false);
    EXPECT_EQ(logical, std::vector<int>{42});
    EXPECT_EQ(quads->getBaseFaceOfLogicalFace(0), -1);
    Mapped none = cellToLogical(*quads, 1, 2, 0.5, 0.5);
    EXPECT_EQ(none.face, -7);
    EXPECT_EQ(none.u, -7);

    // Non-quads: nothing to count.
    auto mixed = buildMesh(triangleAndQuadMesh());
    // The vectors still hold the ranges of the quad mesh, so the zeros show that the call
    // overwrites them.
    mixed->getCellRanges(1, {0, 1}, first, counts);
    EXPECT_EQ(first, (std::vector<int>{0, 0}));
    EXPECT_EQ(counts, (std::vector<int>{0, 0}));
    EXPECT_EQ(mixed->getBaseFaceOfLogicalFace(1), 1);  // level 0: base faces
    EXPECT_EQ(mixed->getBaseFaceOfLogicalFace(2), -1);
    mixed->getLogicalFaces(1, logical, true);
    EXPECT_EQ(logical, std::vector<int>{1});
    EXPECT_FALSE(implOf(*mixed).recordBaseFaces);  // no conversion without logical ids
}

TEST(LogicalMapping, ACopyKeepsTheLogicalTables) {
    auto mesh = levelOneTriangleAndQuad();
    mesh->setUseLogicalIds(true);
    // build returns a new mesh that the caller owns. The uneven counts below can only come from
    // the logical tables, as plain powers of 4 would give 16 for each face.
    std::unique_ptr<QelSubd> copy(QelSubd::build(mesh.get()));
    copy->setLevel(2);  // the copy starts at level 0
    std::vector<int> first(4, -1), counts(4, -1);
    copy->getCellRanges(2, {}, first, counts);
    EXPECT_EQ(counts, (std::vector<int>{4, 4, 4, 16}));
}

TEST(LogicalMapping, LevelsWithoutCellNumbering) {
    auto mesh = levelOneTriangleAndQuad();
    std::vector<int> first(2, -1), counts(2, -1);
    // A level outside the numbering overwrites the -1 entries with zeros, whereas the parameter
    // mapping below leaves its outputs alone.
    mesh->getCellRanges(16, {}, first, counts);
    EXPECT_EQ(counts, (std::vector<int>{0, 0}));
    EXPECT_EQ(first, (std::vector<int>{0, 0}));
    Mapped none = cellToLogical(*mesh, -1, 2, 0.5, 0.5);
    EXPECT_EQ(none.face, -7);
}

}  // namespace
}  // namespace qelsubd::test
