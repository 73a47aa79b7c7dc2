// Uniform refinement against the peer's: every point of levels 1 and 2,
// positions and texture coordinates, across creases, corners, darts,
// holes, boundaries and seams.
#include <gtest/gtest.h>

#include <string>

#include "PeerCompare.h"

namespace qelsubd::test {
namespace {

// The peer refines in double, so the difference is qelsubd's float
// rounding: a point of one step is a sum of at most a dozen weighted float
// terms (a crease blend adds a second such sum) whose weights sum to one,
// so it rounds by about an ulp of the mesh's magnitude, and the second
// step passes the first one's error on with weights that sum to one again.
// The meshes here differ by at most one ulp of their magnitude; 4 allow
// for another order of the sums. A crease weight off by 1e-4 moves points
// by 1e-4 of their distance from the crease neighbours' mean: tens of
// ulps on these meshes.
constexpr int kRefinedRoundings = 4;

class PeerRefinement : public ::testing::TestWithParam<PeerCase> {};

TEST_P(PeerRefinement, PointsAndTextureCoordinatesMatchAtLevelsOneAndTwo) {
    const PeerCase& c = GetParam();
    for (int level = 1; level <= 2; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const PairedLevel paired = pairLevel(c, level);
        ASSERT_EQ(paired.fault, "");
        const ControlMesh& ours = paired.ours;
        const PeerLevel& peer = paired.peer;
        const CornerMap& corners = paired.corners;
        const VertexMap& map = paired.map;

        Worst positions;
        for (int v = 0; v < ours.data.numVertices(); ++v)
            positions.add(&ours.data.positions[3 * v], &peer.positions[3 * map.toPeer[v]], 3,
                          "vertex " + std::to_string(v));
        EXPECT_LE(positions.distance,
                  floatTolerance(magnitude(c.mesh.data.positions), kRefinedRoundings))
            << positions.where;

        // Texture coordinates corner by corner: the libraries may share a
        // value between corners differently, but each corner's must agree.
        ASSERT_EQ(ours.data.faceUVIndices.size(), peer.faceUVIndices.size());
        Worst uvs;
        for (std::size_t q = 0; q < peer.faceUVIndices.size(); ++q)
            uvs.add(&ours.data.uvs[2 * ours.data.faceUVIndices[q]],
                    &peer.uvs[2 * peer.faceUVIndices[corners.toPeer[q]]], 2,
                    "corner " + std::to_string(q));
        EXPECT_LE(uvs.distance, floatTolerance(magnitude(c.mesh.data.uvs), kRefinedRoundings))
            << uvs.where;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PeerRefinement, ::testing::ValuesIn(peerCases()), caseName);

}  // namespace
}  // namespace qelsubd::test
