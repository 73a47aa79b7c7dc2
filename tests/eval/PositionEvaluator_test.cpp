// evaluatePosition and the position half of evaluate: messages, outputs,
// the records they leave, derivatives and the id mappings.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/EvalOutput.h"
#include "support/Internal.h"

namespace qelsubd::test {
namespace {

using Vec3 = std::array<double, 3>;

// The mesh has n * n quads: n = 2 gives 4 faces, which is the bound the id tests expect, and n = 3
// is the smallest grid with an interior face, face 4.
MeshData bentGrid(int n) {
    MeshData mesh = gridMesh(n, n);
    bendAndJitter(mesh, 0.05f);
    return mesh;
}

// A closed fan gives its centre vertex a valence equal to sectors, an open one sectors + 1. With 5
// closed sectors the mesh has 20 faces. Quadrant 0 of face 0 touches the centre.
MeshData bentFan(int sectors, bool closed) {
    MeshData mesh = fanMesh(sectors, 2, closed, false);
    bendAndJitter(mesh, 0.08f);
    return mesh;
}

// The bound is exclusive. Negative ids are reported with the same ">=" wording, so upperBound(-1,
// 320) is a message the tests expect.
std::string upperBound(int face, int bound) {
    return "Subd::eval() called with faceId " + std::to_string(face) + " >= upper bound of " +
           std::to_string(bound) + "\n";
}

TEST(PositionEvaluator, FaceIdsOutsideTheMeshFailWithTheUpperBoundMessage) {
    auto mesh = buildMesh(bentGrid(2));
    // The first id past the end of the 4 faces, one further on, and two negative ids, the last
    // being the smallest int.
    for (int face : {4, 5, -1, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(face);
        // The outputs start at 7 so that the zeros checked below can come from nothing but the
        // failing call.
        double p[3] = {7, 7, 7};
        double du[3] = {7, 7, 7};
        double dv[3] = {7, 7, 7};
        // Starts as true, so a call that returned nothing useful could not pass for a failure.
        bool result = true;
        const std::string printed =
            printedBy([&] { result = mesh->evaluatePosition(face, 0.3, 0.4, p, du, dv); });
        EXPECT_FALSE(result);
        EXPECT_EQ(printed, upperBound(face, 4));
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(p[c], 0.0);
            EXPECT_EQ(du[c], 0.0);
            EXPECT_EQ(dv[c], 0.0);
        }
    }
    EXPECT_EQ(implOf(*mesh).records.bytesUsed(), 0u);  // nothing gathered, nothing stored
}

TEST(PositionEvaluator, NonQuadFailsWithItsVertexCount) {
    auto mesh = buildMesh(triangleAndQuadMesh());
    double p[3];
    bool result = true;
    const std::string printed =
        printedBy([&] { result = mesh->evaluatePosition(0, 0.25, 0.5, p, nullptr, nullptr); });
    EXPECT_FALSE(result);
    EXPECT_EQ(printed, "Subd::eval(0, 0.250000, 0.500000) called on a non-quad with 3 verts\n");
    // The quad next to it evaluates, through its quadrants only.
    EXPECT_TRUE(mesh->evaluatePosition(1, 0.25, 0.5, p, nullptr, nullptr));
    const RecordSlots& records = implOf(*mesh).records;
    EXPECT_FALSE(records.hasCellPatch<Float3>(1));
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(records.findQuadrantPatch<Float3>(1, q).points != nullptr, q == 3) << q;
}

TEST(PositionEvaluator, NonFiniteParametersFailWithoutTouchingTheMesh) {
    auto mesh = buildMesh(bentGrid(3));
    // Drops the built topology first, so that the flag checked at the end tells whether one of the
    // failing calls built it again.
    implOf(*mesh).discardConnectivity(true);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN and both infinities are tried, with the bad value in u or in v, while face 4 itself is a
    // valid id.
    for (const auto& uv : std::vector<std::array<double, 2>>{{nan, 0.5}, {0.5, inf}, {-inf, 0}}) {
        double p[3] = {1, 1, 1};
        bool result = true;
        const std::string printed = printedBy(
            [&] { result = mesh->evaluatePosition(4, uv[0], uv[1], p, nullptr, nullptr); });
        EXPECT_FALSE(result);
        // Unlike a bad face id, a non-finite parameter fails silently, yet the position is still
        // zeroed.
        EXPECT_EQ(printed, "");
        EXPECT_EQ(p[0], 0.0);
    }
    EXPECT_FALSE(implOf(*mesh).topology.topologyBuilt.load());
}

TEST(PositionEvaluator, DerivativesAreWrittenOnlyWhereAsked) {
    auto mesh = buildMesh(bentFan(5, true));
    double p[3], du[3], dv[3];
    ASSERT_TRUE(mesh->evaluatePosition(0, 0.2, 0.3, p, du, dv));
    double p2[3], dv2[3];
    // With du left out and dv still wanted, the null must not affect the other outputs. Both calls
    // ask for a derivative, so their results are compared bit for bit.
    ASSERT_TRUE(mesh->evaluatePosition(0, 0.2, 0.3, p2, nullptr, dv2));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(p2[c], p[c]);
        EXPECT_EQ(dv2[c], dv[c]);
    }
    // A value-only hit agrees with the position computed with derivatives.
    double p3[3];
    ASSERT_TRUE(mesh->evaluatePosition(4, 0.6, 0.7, p, du, dv));
    ASSERT_TRUE(mesh->evaluatePosition(4, 0.6, 0.7, p3, nullptr, nullptr));
    // Without derivatives the position may round differently, hence a tolerance here in place of
    // the exact comparison above.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p3[c], p[c], 1e-6);
}

TEST(PositionEvaluator, EvaluateStopsAtAFailedPosition) {
    auto mesh = buildMesh(bentGrid(2));
    double s = 5, t = 5, p[3] = {5, 5, 5}, du[3] = {5, 5, 5}, dv[3] = {5, 5, 5};
    bool result = true;
    // printedBy serves here to catch the message of the bad id 9; its text is checked in the tests
    // of evaluatePosition.
    printedBy([&] { result = mesh->evaluate(9, 0.5, 0.5, &s, &t, p, du, dv); });
    EXPECT_FALSE(result);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(s, 5.0);
    EXPECT_EQ(t, 5.0);
    // evaluate leaves the derivatives as they were when the position fails, whereas
    // evaluatePosition called directly sets them to zero. A caller of evaluate can rely on p alone
    // being cleared.
    EXPECT_EQ(du[0], 5.0);
    EXPECT_EQ(dv[0], 5.0);
}

TEST(PositionEvaluator, EvaluateOnAMeshWithANonQuadReportsTheTextureFailure) {
    auto mesh = buildMesh(triangleAndQuadMesh());
    double s = 5, t = 5, p[3] = {}, du[3] = {}, dv[3] = {};
    // The result is false because of the texture half alone; the position half has succeeded by
    // then and its outputs stay valid.
    EXPECT_FALSE(mesh->evaluate(1, 0.5, 0.5, &s, &t, p, du, dv));
    double expected[3], expectedDu[3];
    ASSERT_TRUE(mesh->evaluatePosition(1, 0.5, 0.5, expected, expectedDu, nullptr));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(p[c], expected[c]);
        EXPECT_EQ(du[c], expectedDu[c]);
    }
    // s and t change from 5 to 0, which shows that the texture half ran and failed, unlike after a
    // failed position, where they keep their values.
    EXPECT_EQ(s, 0.0);
    EXPECT_EQ(t, 0.0);
}

TEST(PositionEvaluator, RegularFacesAreCachedWholeWithTheirBoundaryEdgeAsRotation) {
    // 3 x 3 grid: face 4 is interior, faces 1, 5, 7, 3 have their boundary
    // edge 0, 1, 2, 3 (bottom, right, top, left).
    auto mesh = buildMesh(bentGrid(3));
    const std::vector<std::array<int, 2>> faceAndRotation = {
        {4, -1}, {1, 0}, {5, 1}, {7, 2}, {3, 3}};
    double p[3];
    for (const auto& [face, rotation] : faceAndRotation) {
        ASSERT_TRUE(mesh->evaluatePosition(face, 0.1, 0.8, p, nullptr, nullptr));
        const QelSubdImpl& impl = implOf(*mesh);
        const FacePatchView<Float3> record =
            impl.records.findCellPatch(face, impl.mesh.positions.data());
        ASSERT_NE(record.points, nullptr) << face;
        EXPECT_EQ(record.rotation, rotation) << face;
        // The interior face's net is the mesh's own points; a boundary
        // face's extrapolated row is not.
        EXPECT_EQ(record.indices != nullptr, rotation < 0) << face;
        if (record.indices) {
            EXPECT_EQ(record.points, impl.mesh.positions.data());
        }
    }
    // Corner faces take the quadrant path.
    ASSERT_TRUE(mesh->evaluatePosition(0, 0.1, 0.8, p, nullptr, nullptr));
    const RecordSlots& records = implOf(*mesh).records;
    EXPECT_FALSE(records.hasCellPatch<Float3>(0));
    EXPECT_TRUE(records.isNotWhole<Float3>(0));
    EXPECT_NE(records.findQuadrantPatch<Float3>(0, 3).points, nullptr);
    EXPECT_EQ(records.findQuadrantPatch<Float3>(0, 0).points, nullptr);
}

TEST(PositionEvaluator, QuadrantsMeetAtOneHalf) {
    auto mesh = buildMesh(bentFan(5, true));
    const std::vector<std::array<double, 3>> points = {
        {0.5, 0.25, 1}, {0.5, 0.5, 2}, {0.25, 0.5, 3}, {0.4999, 0.4999, 0}};
    for (const auto& point : points) {
        double p[3];
        ASSERT_TRUE(mesh->evaluatePosition(0, point[0], point[1], p, nullptr, nullptr));
        EXPECT_NE(implOf(*mesh).records.findQuadrantPatch<Float3>(0, int(point[2])).points, nullptr)
            << point[0] << ", " << point[1];
    }
}

TEST(PositionEvaluator, UnknownRecordKindIsReported) {
    auto mesh = buildMesh(bentFan(5, true));
    // The topology is built before the record is planted, so the evaluation below does not have to
    // build it with the record already in the cache.
    implOf(*mesh).ensureTopology();
    // Kind 7 is the one wrong field: 18 points are what an interior record of valence 5 holds (2 *
    // 5 + 8). The record sits in quadrant 1, where (0.75, 0.25) looks.
    implOf(*mesh).records.storeQuadrantPatch(0, 1, 7, 5, 0, false, std::vector<Float3>(18));
    double p[3] = {1, 1, 1};
    bool result = true;
    const std::string printed =
        printedBy([&] { result = mesh->evaluatePosition(0, 0.75, 0.25, p, nullptr, nullptr); });
    EXPECT_FALSE(result);
    EXPECT_EQ(printed, "empty cache entry for faceId 0, cell 1 (this should not happen)\n");
    EXPECT_EQ(p[0], 0.0);
}

// Just beyond the eigenstructures the quadrant at the corner evaluates on
// the local refinement, silently; its own records stay out of the mesh's
// slots, the other quadrants' go in as before.
TEST(PositionEvaluator, ValenceBeyondTheTablesEvaluatesInItsQuadrantToo) {
    auto mesh = buildMesh(bentFan(513, true));
    double p[3];
    bool result = false;
    const std::string printed =
        printedBy([&] { result = mesh->evaluatePosition(0, 0.1, 0.2, p, nullptr, nullptr); });
    EXPECT_TRUE(result);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(implOf(*mesh).records.findQuadrantPatch<Float3>(0, 0).points, nullptr);
    EXPECT_GT(implOf(*mesh).creased->refinedCorners().builtLevels(), 1);
    for (const auto& uv : std::vector<std::array<double, 2>>{{0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}})
        EXPECT_TRUE(mesh->evaluatePosition(0, uv[0], uv[1], p, nullptr, nullptr));
}

// Past twice the largest valence no walk holds the corner's ring: the
// quadrants beside it fail too, each with the corner's message, once.
TEST(PositionEvaluator, ValenceBeyondWhatAWalkHoldsFailsBesideItWithTheMessage) {
    const std::pair<bool, const char*> fans[] = {
        {true, "valence 1025 exceeds max interior valence of 1024\n"},
        {false, "valence 1025 exceeds max boundary valence of 1024\n"}};
    for (const auto& [closed, message] : fans) {
        auto mesh = buildMesh(bentFan(closed ? 1025 : 1024, closed));
        for (const auto& uv :
             std::vector<std::array<double, 2>>{{0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}}) {
            SCOPED_TRACE(testing::Message() << closed << " at " << uv[0] << ", " << uv[1]);
            double p[3];
            bool result = true;
            const std::string printed = printedBy(
                [&] { result = mesh->evaluatePosition(0, uv[0], uv[1], p, nullptr, nullptr); });
            EXPECT_FALSE(result);
            EXPECT_EQ(printed, message);
        }
    }
}

TEST(PositionEvaluator, MovedVerticesGiveTheNewSurface) {
    MeshData data = bentFan(5, true);
    auto mesh = buildMesh(data);
    double before[3], after[3];
    ASSERT_TRUE(mesh->evaluatePosition(3, 0.3, 0.6, before, nullptr, nullptr));
    // Overwrites the value of face 3, so before holds face 11 from here on; the first call just
    // leaves a record of a second face behind.
    ASSERT_TRUE(mesh->evaluatePosition(11, 0.7, 0.6, before, nullptr, nullptr));
    // Translation moves every limit point by the same vector.
    for (int v = 0; v < data.numVertices(); ++v) data.positions[3 * v + 2] += 2.0f;
    // The test relies on the count of -1 covering the whole array from vertex 0 on; with fewer
    // vertices moved the surface would not shift by exactly 2.
    mesh->setVertexPositions(data.positions.data(), 0, -1);
    // The same face and parameters as before the move: an answer from the record of the old
    // positions would still show the old z.
    ASSERT_TRUE(mesh->evaluatePosition(11, 0.7, 0.6, after, nullptr, nullptr));
    EXPECT_NEAR(after[0], before[0], 1e-5);
    EXPECT_NEAR(after[2], before[2] + 2.0, 1e-5);
}

TEST(PositionEvaluator, CageFacesAddressTheirCells) {
    auto mesh = buildMesh(bentFan(5, true), true);
    // Two levels split each of the 20 faces into 4 * 4 = 16 cells, 320 in all, numbered row by row
    // within their face.
    mesh->subdivide(2);
    double cell[3], cellDu[3];
    // (0.375, 0.625) of cage face 3 is the centre of its cell in column 1,
    // row 2.
    ASSERT_TRUE(mesh->evaluatePosition(3 * 16 + 2 * 4 + 1, 0.5, 0.5, cell, cellDu, nullptr));
    mesh->setIsCageFaceEvaluation(true);
    double cage[3], cageDu[3];
    // 0.375 * 4 = 1.5 gives column 1 and 0.625 * 4 = 2.5 gives row 2, each with remainder 0.5. The
    // call therefore evaluates cell 3 * 16 + 2 * 4 + 1 = 57 at its centre, and the results match
    // exactly.
    ASSERT_TRUE(mesh->evaluatePosition(3, 0.375, 0.625, cage, cageDu, nullptr));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(cage[c], cell[c]);
        EXPECT_EQ(cageDu[c], cellDu[c]);  // along the cell's own u
    }
    std::string printed =
        printedBy([&] { mesh->evaluatePosition(20, 0.5, 0.5, cage, nullptr, nullptr); });
    // The bound in the message counts cells, 20 * 16 = 320, although the id passed is that of a
    // cage face.
    EXPECT_EQ(printed, upperBound(20, 320));
    printed = printedBy([&] { mesh->evaluatePosition(-1, 0.5, 0.5, cage, nullptr, nullptr); });
    EXPECT_EQ(printed, upperBound(-1, 320));
    // A parameter that numbers no int column has no cell (and must not
    // overflow the conversion on the way).
    printed = printedBy(
        [&] { EXPECT_FALSE(mesh->evaluatePosition(3, -1e300, 0.5, cage, nullptr, nullptr)); });
    // The message names face -1 although the caller passed 3, because it reports the cell and not
    // the cage face.
    EXPECT_EQ(printed, upperBound(-1, 320));
}

TEST(PositionEvaluator, LogicalFacesAddressTheirLevelOneQuads) {
    MeshData data = triangleAndQuadMesh();
    auto mesh = buildMesh(data);
    mesh->setUseLogicalIds(true);
    // Logical face 3 is the base quad; (0.75, 0.75) lies in its level-1 quad
    // of corner 2 at (0.5, 0.5).
    double logical[3], logicalDu[3];
    ASSERT_TRUE(mesh->evaluatePosition(3, 0.75, 0.75, logical, logicalDu, nullptr));
    // The mesh is at level 1 by now, which the face id 5 used below depends on.
    EXPECT_EQ(mesh->getLevel(), 1);
    mesh->setUseLogicalIds(false);
    double quad[3], quadDu[3];
    // The triangle yields quads 0 to 2 and the base quad quads 3 to 6, so its corner 2 is quad 5.
    // Its local parameter is 2 * 0.75 - 1 = 0.5 in both directions.
    ASSERT_TRUE(mesh->evaluatePosition(5, 0.5, 0.5, quad, quadDu, nullptr));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(logical[c], quad[c]);
        // The derivative is that of the level-1 quad, with no factor 2 for the halved parameter
        // range.
        EXPECT_EQ(logicalDu[c], quadDu[c]);
    }
    mesh->setUseLogicalIds(true);
    const std::string printed =
        printedBy([&] { mesh->evaluatePosition(4, 0.5, 0.5, logical, nullptr, nullptr); });
    // There are 4 logical faces: three quads of the triangle and the base quad.
    EXPECT_EQ(printed, upperBound(4, 4));
}

// Central differences of the position against the reported derivatives at
// points inside one sub-patch of every quadrant, at several distances from
// the quadrant's corner (Stam's sub-patch levels 0 to 3).
void expectDerivativesMatchDifferences(QelSubd& mesh, int face) {
    // Entry q is the face corner that quadrant q touches; the sample points move inwards from it.
    const double cornerU[4] = {0, 1, 1, 0};
    const double cornerV[4] = {0, 0, 1, 1};
    // One point for each of the three sub-patches of a level: at scale 1 these are split at 0.25
    // and end at 0.5 from the corner.
    const double offsets[3][2] = {{0.35, 0.15}, {0.15, 0.35}, {0.35, 0.35}};
    for (int q = 0; q < 4; ++q) {
        for (int level = 0; level < 4; ++level) {
            const double scale = std::ldexp(1.0, -level);
            for (const auto& offset : offsets) {
                // The sign turns the offset into the face: at level 1 an offset of 0.35 gives u =
                // 0.175 from corner 0 and u = 0.825 from corner 1.
                const double u = cornerU[q] + (cornerU[q] == 0 ? 1 : -1) * offset[0] * scale;
                const double v = cornerV[q] + (cornerV[q] == 0 ? 1 : -1) * offset[1] * scale;
                // A step of 0.02 of the distance keeps all four points in
                // the same sub-patch.
                const double h = 0.02 * scale;
                double p[3], du[3], dv[3], a[3], b[3], c[3], d[3];
                // A failed ASSERT_TRUE leaves just this helper, so the calling test goes on with
                // its next face.
                ASSERT_TRUE(mesh.evaluatePosition(face, u, v, p, du, dv));
                ASSERT_TRUE(mesh.evaluatePosition(face, u + h, v, a, nullptr, nullptr));
                ASSERT_TRUE(mesh.evaluatePosition(face, u - h, v, b, nullptr, nullptr));
                ASSERT_TRUE(mesh.evaluatePosition(face, u, v + h, c, nullptr, nullptr));
                ASSERT_TRUE(mesh.evaluatePosition(face, u, v - h, d, nullptr, nullptr));
                // The longer of the two derivatives sets the tolerance for both, so a short one is
                // not held to 2% of its own length.
                const double size =
                    std::max(std::hypot(du[0], du[1], du[2]), std::hypot(dv[0], dv[1], dv[2]));
                // The difference is exact to O(h^2) of a cubic and carries the
                // float rounding of the positions divided by 2h: 2% of the
                // derivative is far above both and far below a wrong sign,
                // factor or swapped direction.
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(du[k], (a[k] - b[k]) / (2 * h), 0.02 * size)
                        << "face " << face << " at (" << u << ", " << v << ")";
                    EXPECT_NEAR(dv[k], (c[k] - d[k]) / (2 * h), 0.02 * size)
                        << "face " << face << " at (" << u << ", " << v << ")";
                }
            }
        }
    }
}

TEST(PositionEvaluator, DerivativesAgreeWithDifferencesOnEveryKindOfPatch) {
    struct Case {
        std::string name;
        MeshData mesh;
    };
    // An open fan is listed under its sectors + 1: bentFan(1, false) is boundary valence 2. The
    // grid adds whole-face records with and without a boundary edge, and corner faces.
    const std::vector<Case> cases = {
        {"regular grid, every rotation", bentGrid(3)}, {"interior valence 3", bentFan(3, true)},
        {"interior valence 5", bentFan(5, true)},      {"boundary valence 2", bentFan(1, false)},
        {"boundary valence 4", bentFan(3, false)},     {"boundary valence 5", bentFan(4, false)},
        {"boundary valence 6", bentFan(5, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = buildMesh(c.mesh);
        // Runs over the faces away from the centre vertex too, so quadrants at ordinary vertices
        // are compared as well.
        for (int face = 0; face < c.mesh.numFaces(); ++face)
            expectDerivativesMatchDifferences(*mesh, face);
    }
}

}  // namespace
}  // namespace qelsubd::test
