// evaluateUV and the texture half of evaluate.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/EvalOutput.h"
#include "support/Internal.h"

namespace qelsubd::test {
namespace {

// Evaluates texture coordinates through evaluateUV and evaluate and checks the return flag, the
// values written, the text printed and, in several tests, the patch records left behind. An
// evaluation fills the record store on demand, so the tests that look into it through implOf
// evaluate first and then ask whether a whole-face or a quadrant record exists for a face. The
// last test goes the other way: it plants a record and then evaluates. Failure tests preset their
// outputs to non-zero values, so that a zero shows the call wrote it.
TEST(UVEvaluator, AMeshWithANonQuadIsRefusedSilently) {
    auto mesh = buildMesh(triangleAndQuadMesh());
    for (int face : {0, 1}) {
        double s = 3, t = 3;
        bool result = true;
        const std::string printed =
            printedBy([&] { result = mesh->evaluateUV(face, 0.5, 0.5, &s, &t); });
        EXPECT_FALSE(result);
        EXPECT_EQ(printed, "");
        EXPECT_EQ(s, 0.0);
        EXPECT_EQ(t, 0.0);
    }
}

// evaluateUV alone does not trigger the conversion to quads; it fails and leaves the level at 0.
// evaluate does convert, raising the level to 1, after which the same evaluateUV call succeeds.
// The order of the calls is therefore what is under test.
TEST(UVEvaluator, LogicalIdsWaitForTheConversionThatAPositionEvaluationRuns) {
    auto mesh = buildMesh(triangleAndQuadMesh());
    mesh->setUseLogicalIds(true);
    double s = 0, t = 0;
    EXPECT_FALSE(mesh->evaluateUV(3, 0.5, 0.5, &s, &t));
    EXPECT_EQ(mesh->getLevel(), 0);

    double p[3];
    // Id 3 is the quad: the triangle's three corners take ids 0 to 2 before it.
    ASSERT_TRUE(mesh->evaluate(3, 0.5, 0.5, &s, &t, p, nullptr, nullptr));
    EXPECT_EQ(mesh->getLevel(), 1);
    double s2 = 0, t2 = 0;
    ASSERT_TRUE(mesh->evaluateUV(3, 0.5, 0.5, &s2, &t2));
    EXPECT_EQ(s2, s);
    EXPECT_EQ(t2, t);
    // The centre of the base quad: the quad's texture coordinates (0.5, 0),
    // (1, 0), (0.75, 0.5), (0.25, 0.5) are the corners of a trapezoid, and its
    // limit at the centre lies inside it.
    EXPECT_GT(s, 0.5);
    EXPECT_LT(s, 0.8);
    EXPECT_GT(t, 0.0);
    EXPECT_LT(t, 0.5);
}

TEST(UVEvaluator, RegularRegionIsCachedWholeAndReachesTheCornerLimit) {
    MeshData data = gridMesh(4, 4);
    for (int i = 0; i < data.numUVs(); ++i) {
        // Uneven offsets, added before the mesh is built, make the limit depend on the weights: on
        // an evenly spaced grid the weighted mean would simply be the vertex itself. Vertex 6
        // moves by (0.02, 0.02), vertex 7 by (0.04, 0.01).
        data.uvs[2 * i] += 0.01f * static_cast<float>((i * 7) % 5);
        data.uvs[2 * i + 1] += 0.01f * static_cast<float>((i * 3) % 4);
    }
    auto mesh = buildMesh(data);
    const int face = 5;  // corner 0 is vertex 6 at (1, 1), interior
    double s = 0, t = 0;
    ASSERT_TRUE(mesh->evaluateUV(face, 0.0, 0.0, &s, &t));
    const FacePatchView<Float2> record =
        implOf(*mesh).records.findCellPatch(face, implOf(*mesh).mesh.uvs.data());
    ASSERT_NE(record.points, nullptr);
    EXPECT_EQ(record.rotation, -1);
    // One record serves the whole face, so no quadrant may have stored its own.
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(implOf(*mesh).records.findQuadrantPatch<Float2>(face, q).points, nullptr);
    // Limit of a regular interior vertex: (16 v + 4 edge neighbours +
    // diagonal neighbours) / 36.
    const int v = 6;
    // Rows are 5 vertices long, so the edge neighbours of 6 are 5, 7, 1 and 11, and the diagonal
    // ones 0, 2, 10 and 12.
    const int edges[4] = {v - 1, v + 1, v - 5, v + 5};
    const int diagonals[4] = {v - 6, v - 4, v + 4, v + 6};
    for (int c = 0; c < 2; ++c) {
        double sum = 16.0 * data.uvs[2 * v + c];
        for (int e : edges) sum += 4.0 * data.uvs[2 * e + c];
        for (int d : diagonals) sum += data.uvs[2 * d + c];
        EXPECT_NEAR(c == 0 ? s : t, sum / 36.0, 1e-6);
    }
}

// A single evaluate stores a record for texture coordinates and one for positions. Rotation 3
// names the boundary edge on the texture side; -1 means the positions see no boundary, since the
// torus is closed there.
TEST(UVEvaluator, ASeamIsABoundaryOnTheTextureSideOnly) {
    // Torus cut along u = 0: face 0 has its edge 3 on the seam.
    auto mesh = buildMesh(seamTorus(8, 6));
    double s, t, p[3];
    ASSERT_TRUE(mesh->evaluate(0, 0.3, 0.3, &s, &t, p, nullptr, nullptr));
    const FacePatchView<Float2> uvRecord = implOf(*mesh).records.findCellPatch<Float2>(0, nullptr);
    ASSERT_NE(uvRecord.points, nullptr);
    EXPECT_EQ(uvRecord.rotation, 3);
    const FacePatchView<Float3> positionRecord =
        implOf(*mesh).records.findCellPatch(0, implOf(*mesh).mesh.positions.data());
    ASSERT_NE(positionRecord.points, nullptr);
    EXPECT_EQ(positionRecord.rotation, -1);
    // On the seam the coordinate is the chart's own: u = 0 on face 0.
    ASSERT_TRUE(mesh->evaluateUV(0, 0.0, 0.5, &s, &t));
    // Edge 3 runs along u = 0, so (0, 0.5) is its midpoint.
    EXPECT_NEAR(s, 0.0, 1e-6);
}

// Interior valences up to 50 evaluate for positions and texture
// coordinates alike.
TEST(UVEvaluator, InteriorValencesUpToFiftyEvaluateForBoth) {
    for (int n : {21, 50}) {
        MeshData data = fanMesh(n, 2, true, false);
        bendAndJitter(data, 0.05f);
        auto mesh = buildMesh(data);
        double s = 0, t = 0, p[3];
        EXPECT_TRUE(mesh->evaluateUV(0, 0.1, 0.2, &s, &t)) << n;
        // A failed call leaves zeros, so a non-zero s shows a real value was computed.
        EXPECT_NE(s, 0.0);
        const std::string printed = printedBy(
            [&] { EXPECT_TRUE(mesh->evaluatePosition(0, 0.1, 0.2, p, nullptr, nullptr)) << n; });
        EXPECT_EQ(printed, "");
    }
}

TEST(UVEvaluator, FaceIdsOutsideTheMeshFail) {
    auto mesh = buildMesh(gridMesh(2, 2));
    // A 2 by 2 grid has faces 0 to 3: 4 is the first id past the end, and a negative id gets the
    // same upper bound message.
    for (int face : {4, -3}) {
        double s = 2, t = 2;
        bool result = true;
        const std::string printed =
            printedBy([&] { result = mesh->evaluateUV(face, 0.5, 0.5, &s, &t); });
        EXPECT_FALSE(result);
        EXPECT_EQ(printed, "Subd::eval() called with faceId " + std::to_string(face) +
                               " >= upper bound of 4\n");
        EXPECT_EQ(s, 0.0);
        EXPECT_EQ(t, 0.0);
    }
    double s, t;
    // The face id is valid here, so the NaN parameter alone must cause the failure.
    EXPECT_FALSE(mesh->evaluateUV(0, std::numeric_limits<double>::quiet_NaN(), 0.5, &s, &t));
}

// Without texture coordinates evaluate still succeeds and writes (0, 0), and it stores no texture
// records, neither whole-face nor quadrant. The face id is still checked: this fan has 20 faces,
// so 20 is refused.
TEST(UVEvaluator, AMeshWithoutTextureCoordinatesAnswersTheOrigin) {
    MeshData data = fanMesh(5, 2, true, false);
    std::unique_ptr<QelSubd> mesh(QelSubd::build(data.numVertices(), data.positions.data(),
                                                 data.numFaces(), data.faceVertexCounts.data(),
                                                 data.faceVertexIndices.data(), false, false));
    for (int face = 0; face < data.numFaces(); ++face) {
        double s = 1, t = 1, p[3];
        ASSERT_TRUE(mesh->evaluate(face, 0.1, 0.3, &s, &t, p, nullptr, nullptr));
        EXPECT_EQ(s, 0.0);
        EXPECT_EQ(t, 0.0);
    }
    for (int face = 0; face < data.numFaces(); ++face) {
        EXPECT_FALSE(implOf(*mesh).records.hasCellPatch<Float2>(face));
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(implOf(*mesh).records.findQuadrantPatch<Float2>(face, q).points, nullptr);
    }
    double s = 1, t = 1;
    const std::string printed =
        printedBy([&] { EXPECT_FALSE(mesh->evaluateUV(20, 0.1, 0.3, &s, &t)); });
    EXPECT_EQ(printed, "Subd::eval() called with faceId 20 >= upper bound of 20\n");
}

// Refinement gives the form without texture coordinates many coordinates,
// all at the origin, around old vertices whose texture valence has wrapped.
TEST(UVEvaluator, ARefinedMeshWithoutTextureCoordinatesStillAnswersTheOrigin) {
    MeshData data = fanMesh(5, 2, true, false);
    std::unique_ptr<QelSubd> mesh(QelSubd::build(data.numVertices(), data.positions.data(),
                                                 data.numFaces(), data.faceVertexCounts.data(),
                                                 data.faceVertexIndices.data(), false, false));
    mesh->subdivide(1);
    // Guards the premise: with a single coordinate left, the loop below would not reach the
    // refined case.
    ASSERT_GT(mesh->getNumUVs(), 1);
    for (int face = 0; face < mesh->getNumFaces(false); ++face) {
        double s = 1, t = 1, p[3];
        bool result = false;
        const std::string printed = printedBy(
            [&] { result = mesh->evaluate(face, 0.1, 0.3, &s, &t, p, nullptr, nullptr); });
        EXPECT_TRUE(result);
        EXPECT_EQ(printed, "");
        EXPECT_EQ(s, 0.0);
        EXPECT_EQ(t, 0.0);
    }
}

// A record the evaluator cannot interpret must make it report and fail with s zeroed, rather than
// evaluate the points.
TEST(UVEvaluator, UnknownRecordKindIsReported) {
    auto mesh = buildMesh(fanMesh(5, 2, true, false));
    implOf(*mesh).ensureTopology();
    // Planted before any evaluation of face 0, so the call below finds this record in place. It
    // sits in quadrant 3, the one holding (0.25, 0.75): u below one half, v above.
    implOf(*mesh).records.storeQuadrantPatch(0, 3, -2, 5, 0, false, std::vector<Float2>(18));
    double s = 1, t = 1;
    bool result = true;
    const std::string printed =
        printedBy([&] { result = mesh->evaluateUV(0, 0.25, 0.75, &s, &t); });
    EXPECT_FALSE(result);
    EXPECT_EQ(printed, "empty UV cache entry for faceId 0, cell 3 (this should not happen)\n");
    EXPECT_EQ(s, 0.0);
}

}  // namespace
}  // namespace qelsubd::test
