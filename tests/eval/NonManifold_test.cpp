// Meshes that are no manifold: fins, bowties, flipped faces, texture
// coordinates shared across the mesh and repeated corners. The cut and split
// mesh has the same limit surface before and after refinement, every face
// evaluates, and the caller's indices keep their meaning. That the faces at
// a non-manifold vertex meet is NonManifoldCorners_test's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/GatherMeshes.h"
#include "support/Internal.h"
#include "support/OracleChecks.h"

namespace qelsubd::test {
namespace {

struct BrokenMesh {
    std::string name;
    MeshData mesh;
};

std::vector<BrokenMesh> brokenMeshes() {
    MeshData flippedTorus = seamTorus(8, 6);
    std::swap(flippedTorus.faceVertexIndices[4 * 9 + 1], flippedTorus.faceVertexIndices[4 * 9 + 3]);
    std::swap(flippedTorus.faceUVIndices[4 * 9 + 1], flippedTorus.faceUVIndices[4 * 9 + 3]);
    return {{"Fin", threeFacesOnOneEdge()},
            {"Bowtie", twoFansAtOneVertex()},
            {"ClosedFansAtOneVertex", cubesAndQuadAtOneVertex()},
            {"CubeWithFin", cubeWithFin()},
            {"CubeWithFlippedFace", cubeWithFlippedFace()},
            {"TorusWithFlippedFace", flippedTorus},
            {"BoxMappedCube", boxMappedCube()},
            {"RepeatedCorners", gridWithRepeatedCorners()}};
}

class NonManifold : public ::testing::TestWithParam<BrokenMesh> {};

constexpr double kRelativeTolerance = 1e-6;
constexpr int kSamples = 200;

TEST_P(NonManifold, RefinementKeepsTheLimitSurface) {
    const BrokenMesh& c = GetParam();
    const double tolerance = kRelativeTolerance * meshSize(c.mesh);
    auto original = buildMesh(c.mesh, true);
    for (int level = 1; level <= 2; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto refined = buildMesh(c.mesh, true);
        refined->setIsUVBndHard(false);
        refined->subdivide(level);

        const OracleResult vertices = compareVertexLimits(*original, *refined, level);
        EXPECT_EQ(vertices.failed, 0);
        EXPECT_GT(vertices.compared, 0);
        EXPECT_LE(vertices.worst, tolerance) << "limit position of " << vertices.where;
        EXPECT_LE(vertices.worstAtExtraordinary, tolerance) << vertices.whereExtraordinary;

        const OracleResult cage =
            compareCagePositions(*original, *refined, level, kSamples, 11u + level, 0.1);
        EXPECT_EQ(cage.failed, 0);
        EXPECT_LE(cage.worst, tolerance) << "cage evaluation at " << cage.where;
    }
}

// Every face evaluates position and texture coordinates, at its centre and
// near its corners.
TEST_P(NonManifold, EveryFaceEvaluates) {
    auto mesh = buildMesh(GetParam().mesh);
    for (int f = 0; f < mesh->getNumFaces(false); ++f) {
        for (const double u : {0.5, 0.01, 0.99}) {
            SCOPED_TRACE("face " + std::to_string(f) + " u " + std::to_string(u));
            double p[3], s = -1, t = -1;
            EXPECT_TRUE(mesh->evaluate(f, u, 1 - u, &s, &t, p, nullptr, nullptr));
            EXPECT_TRUE(std::isfinite(s) && std::isfinite(t));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, NonManifold, ::testing::ValuesIn(brokenMeshes()),
                         [](const ::testing::TestParamInfo<BrokenMesh>& param) {
                             return param.param.name;
                         });

// Split texture coordinates make seams: the box-mapped cube evaluates its
// texture coordinates as the cube whose every face has coordinates of its
// own.
TEST(NonManifoldUV, BoxMappedCubeIsSixTextureIslands) {
    auto mesh = buildMesh(boxMappedCube());
    auto islands = buildMesh(cubeMesh());
    EXPECT_EQ(mesh->getNumUVs(), 4);
    for (int f = 0; f < 6; ++f) {
        for (const double u : {0.0, 0.3, 1.0}) {
            for (const double v : {0.0, 0.6, 1.0}) {
                double s = -1, t = -1, s0 = -2, t0 = -2;
                ASSERT_TRUE(mesh->evaluateUV(f, u, v, &s, &t));
                ASSERT_TRUE(islands->evaluateUV(f, u, v, &s0, &t0));
                EXPECT_EQ(s, s0) << "face " << f << " at " << u << ", " << v;
                EXPECT_EQ(t, t0) << "face " << f << " at " << u << ", " << v;
            }
        }
    }
}

// The bowtie keeps its seven vertices for the caller; vertex 0, split in
// two, moves with both faces and is written once.
TEST(NonManifoldIds, SplitVertexStaysTheCallersVertex) {
    const MeshData data = twoFansAtOneVertex();
    auto mesh = buildMesh(data);
    EXPECT_EQ(mesh->getNumVertices(false), 7);
    EXPECT_EQ(mesh->getNumUVs(), data.numUVs());
    EXPECT_EQ(mesh->getFaceVertexIndices(1)[0], 0);
    EXPECT_EQ(mesh->getFaceUVIndices()[4], data.faceUVIndices[4]);
    EXPECT_EQ(mesh->getLimitPosition(7), nullptr);

    const float moved[3] = {0.25f, 0.5f, 2.0f};
    mesh->setVertexPositions(moved, 0, 1);
    MeshData movedData = data;
    std::copy(moved, moved + 3, movedData.positions.begin());
    auto expected = buildMesh(movedData);
    for (int f = 0; f < 2; ++f) {
        double p[3], q[3];
        ASSERT_TRUE(mesh->evaluatePosition(f, 0.1, 0.2, p, nullptr, nullptr));
        ASSERT_TRUE(expected->evaluatePosition(f, 0.1, 0.2, q, nullptr, nullptr));
        for (int k = 0; k < 3; ++k) EXPECT_EQ(p[k], q[k]) << "face " << f;
    }

    std::ostringstream text;
    ASSERT_TRUE(mesh->write(text));
    std::unique_ptr<QelSubd> read(QelSubd::build());
    std::istringstream in(text.str());
    ASSERT_TRUE(read->read(in));
    std::ostringstream again;
    read->write(again);
    EXPECT_EQ(again.str(), text.str());
    EXPECT_EQ(text.str().substr(0, text.str().find('\n')), "\t\t7 7 2");
}

// The fin comes off the cube: edge 0-1 is cut, the fin's ends get copies,
// and the cube's two sides of the edge, still at the same vertices, join
// again, so the cube stays closed.
TEST(NonManifoldIds, FinComesOffAClosedCube) {
    const MeshData data = cubeWithFin();
    auto mesh = buildMesh(data);
    const QelSubd::Repairs r = mesh->getRepairs();
    EXPECT_EQ(r.cutEdges, (std::vector<int>{0, 1}));
    EXPECT_EQ(r.splitVertices, (std::vector<int>{0, 1}));
    EXPECT_EQ(r.vertexCopies, 2);
    ASSERT_EQ(r.cornerVertices.size(), data.faceVertexIndices.size());
    EXPECT_TRUE(std::equal(data.faceVertexIndices.begin(), data.faceVertexIndices.begin() + 24,
                           r.cornerVertices.begin()));
    const Topology& t = implOf(*mesh).topology;
    for (int v = 0; v < 8; ++v) EXPECT_FALSE(t.vertexInfos[v].isBoundary) << "vertex " << v;
}

// After the logical refinement a whole base quad still lists the caller's
// corners, the split vertex among them.
TEST(NonManifoldIds, LogicalBaseQuadsKeepTheCallersCorners) {
    MeshData data = twoFansAtOneVertex();
    data.positions.insert(data.positions.end(), {2, 0.5f, 0});
    addFace(data, {1, 7, 2}, {1, 7, 2}, 2);
    planarUVs(data);
    auto mesh = buildMesh(data, false, true);
    mesh->setUseLogicalIds(true);
    const int* corners = mesh->getFaceVertexIndices(1);
    ASSERT_EQ(mesh->getLevel(), 1);
    EXPECT_EQ(std::vector<int>(corners, corners + 4), (std::vector<int>{0, 4, 5, 6}));
}

}  // namespace
}  // namespace qelsubd::test
