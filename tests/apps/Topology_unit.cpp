// Cage facts the tool computes itself: seams, boundaries, valences and the
// faces the exact evaluator cannot take.
#include <gtest/gtest.h>

#include <cmath>

#include "cli/CageTopology.h"
#include "cli/FaceSupport.h"
#include "cli/ObjInput.h"

namespace qelsubd::cli {
namespace {

// A 2 x 1 strip of quads with a texture seam on the shared edge.
const char kStrip[] =
    "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nv 1 1 0\nv 2 1 0\n"
    "vt 0 0\nvt 1 0\nvt 0 1\nvt 1 1\nvt 2 0\nvt 2 1\nvt 1.1 0\nvt 1.1 1\n"
    "f 1/1 2/2 5/4 4/3\nf 2/7 3/5 6/6 5/8\n";

TEST(CageTopology, FindsSeamsBoundariesAndValences) {
    const ControlMesh mesh = parseObj(kStrip, "strip.obj");
    const CageTopology topology = buildCageTopology(mesh);
    ASSERT_EQ(topology.edges.size(), 7u);
    int seams = 0, boundary = 0;
    for (const CageEdge& edge : topology.edges) {
        seams += edge.isSeam();
        boundary += edge.isBoundary();
        EXPECT_TRUE(edge.isManifold());
    }
    EXPECT_EQ(seams, 1);
    EXPECT_EQ(boundary, 6);
    EXPECT_EQ(topology.vertexValence, (std::vector<int>{2, 3, 2, 2, 3, 2}));
    EXPECT_EQ(topology.vertexCorner, (std::vector<char>{1, 0, 1, 1, 0, 1}));
    // Texture space: both sides of the seam are boundary, each with two edges.
    EXPECT_EQ(topology.uvValence[1], 2);
    EXPECT_EQ(topology.uvValence[6], 2);
    EXPECT_TRUE(topology.uvBoundary[1] && topology.uvBoundary[6]);
    const FaceSupport support = assessFaces(mesh, topology);
    EXPECT_EQ(support.unsupportedCount(), 0);
    EXPECT_TRUE(support.uv[0] && support.uv[1]);
}

// The library cuts and splits these into a mesh it evaluates: nothing to
// leave out.
TEST(FaceSupport, TakesNonManifoldNeighbourhoodsAndRepeatedCorners) {
    const std::string quad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
    const struct {
        const char* name;
        std::string text;
        std::vector<FaceIssue> expected;
    } cases[] = {
        {"three faces on an edge",
         quad + "v 0 -1 0\nv 0 0 1\nf 1 2 3 4\nf 2 1 5\nf 2 1 6\n",
         {FaceIssue::None, FaceIssue::None, FaceIssue::None}},
        {"flipped neighbour",
         quad + "v 2 0 0\nv 2 1 0\nf 1 2 3 4\nf 2 3 6 5\n",
         {FaceIssue::None, FaceIssue::None}},
        {"two fans at one vertex",
         quad + "v -1 0 0\nv -1 -1 0\nv 0 -1 0\nf 1 2 3 4\nf 1 5 6 7\n",
         {FaceIssue::None, FaceIssue::None}},
        {"repeated vertex", quad + "f 1 2 2 4\n", {FaceIssue::None}},
        {"plain quad", quad + "f 1 2 3 4\n", {FaceIssue::None}},
    };
    for (const auto& c : cases) {
        const ControlMesh mesh = parseObj(c.text, "m.obj");
        const FaceSupport support = assessFaces(mesh, buildCageTopology(mesh));
        EXPECT_EQ(support.position, c.expected) << c.name;
    }
}

TEST(FaceSupport, CountsSplitFacesByTheirCentreValence) {
    // A 513-gon splits into quads around a centre of valence 513. OBJ input
    // refuses faces that large, so the mesh is built directly.
    ControlMesh mesh;
    for (int i = 0; i < 513; ++i) {
        const double angle = i * 0.012;
        mesh.positions.insert(mesh.positions.end(), {static_cast<float>(std::cos(angle)),
                                                     static_cast<float>(std::sin(angle)), 0.0f});
        mesh.faceVertexIndices.push_back(i);
    }
    mesh.faceVertexCounts = {513};
    mesh.faceIds = {0};
    mesh.computeOffsets();
    EXPECT_EQ(assessFaces(mesh, buildCageTopology(mesh)).position,
              std::vector<FaceIssue>{FaceIssue::ManyCorners});
}

}  // namespace
}  // namespace qelsubd::cli
