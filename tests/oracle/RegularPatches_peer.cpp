// Evaluation against the peer's patches on the faces where it evaluates an
// exact bicubic patch: regular one-rings away from creases, and faces
// beside infinitely sharp creases and boundaries, at levels 0 and 2 (where
// the fractional sharpness is spent and more faces are regular).
#include <gtest/gtest.h>

#include <string>

#include "PeerCompare.h"

namespace qelsubd::test {
namespace {

// Both evaluate the same float control points of the current mesh, the
// peer in double, qelsubd in double from points relative to one of the
// patch: the difference is a few roundings of a sum of 16 products, far
// below an ulp of the magnitude; 4 ulps of it allow for the single
// precision of anything on the way. Derivatives sum the same points with
// weights up to 3 times larger.
constexpr int kPositionRoundings = 4;
constexpr int kDerivativeRoundings = 12;

class PeerPatchesTest : public ::testing::TestWithParam<PeerCase> {};

TEST_P(PeerPatchesTest, RegularFacesEvaluateAsThePeersPatches) {
    const PeerCase& c = GetParam();
    const double scale = magnitude(c.mesh.data.positions);
    int regularFaces = 0;
    for (int level : {0, 2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::unique_ptr<QelSubd> mesh = buildQelsubd(c);
        mesh->subdivide(level);
        const ControlMesh ours = currentMesh(*mesh);
        const PeerPatches peer(ours, c.hardCorners);
        Worst positions;
        Worst derivatives;
        for (int f = 0; f < ours.data.numFaces(); ++f) {
            if (!peer.isRegular(f)) continue;
            ++regularFaces;
            for (double u : {0.0, 0.3, 1.0}) {
                for (double v : {0.0, 0.6, 1.0}) {
                    const std::string at = "face " + std::to_string(f) + " (" + std::to_string(u) +
                                           ", " + std::to_string(v) + ")";
                    double p[3], du[3], dv[3];
                    ASSERT_TRUE(mesh->evaluatePosition(f, u, v, p, du, dv)) << at;
                    double q[3], qu[3], qv[3];
                    peer.evaluate(f, u, v, q, qu, qv);
                    positions.add(p, q, 3, at);
                    derivatives.add(du, qu, 3, at + " d/du");
                    derivatives.add(dv, qv, 3, at + " d/dv");
                }
            }
        }
        EXPECT_LE(positions.distance, floatTolerance(scale, kPositionRoundings)) << positions.where;
        EXPECT_LE(derivatives.distance, floatTolerance(scale, kDerivativeRoundings))
            << derivatives.where;
    }
    EXPECT_GT(regularFaces, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PeerPatchesTest, ::testing::ValuesIn(peerCases()), caseName);

}  // namespace
}  // namespace qelsubd::test
