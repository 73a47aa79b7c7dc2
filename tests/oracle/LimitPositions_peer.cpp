// Limit positions of the vertices of levels 0 to 2 against the peer's limit
// masks, wherever a mask is the exact limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "PeerCompare.h"

namespace qelsubd::test {
namespace {

// A limit mask is the exact limit only where the ring keeps refining by
// one rule: at smooth vertices whose edges are smooth, on infinitely sharp
// creases and at corners. qelsubd refines semi-sharp neighbourhoods until
// the sharpness is spent and darts until their ring vanishes, while the
// peer's masks take the rule of the moment there, so those vertices are
// left out: true for the vertices compared.
std::vector<bool> exactMaskVertices(const ControlMesh& mesh) {
    const MeshData& d = mesh.data;
    std::map<std::pair<int, int>, int> faceSides;
    for (int f = 0, first = 0; f < d.numFaces(); first += d.faceVertexCounts[f++]) {
        const int n = d.faceVertexCounts[f];
        for (int c = 0; c < n; ++c) {
            const int a = d.faceVertexIndices[first + c];
            const int b = d.faceVertexIndices[first + (c + 1) % n];
            ++faceSides[{std::min(a, b), std::max(a, b)}];
        }
    }
    std::vector<bool> boundary(d.numVertices(), false);
    for (const auto& [edge, sides] : faceSides)
        if (sides == 1) boundary[edge.first] = boundary[edge.second] = true;
    std::vector<bool> exact(d.numVertices(), true);
    std::vector<int> infiniteEdges(d.numVertices(), 0);
    for (std::size_t e = 0; e < mesh.edgeSharpness.size(); ++e) {
        const int a = mesh.edgePairs[2 * e];
        const int b = mesh.edgePairs[2 * e + 1];
        if (faceSides[{std::min(a, b), std::max(a, b)}] == 1) continue;
        if (mesh.edgeSharpness[e] < kInfinitelySharp) {
            exact[a] = exact[b] = false;
            continue;
        }
        ++infiniteEdges[a];
        ++infiniteEdges[b];
    }
    for (std::size_t k = 0; k < mesh.vertexSharpness.size(); ++k)
        if (mesh.vertexSharpness[k] < kInfinitelySharp) exact[mesh.sharpVertices[k]] = false;
    for (int v = 0; v < d.numVertices(); ++v)
        if (!boundary[v] && infiniteEdges[v] == 1) exact[v] = false;
    return exact;
}

// Both start from the same control points; the peer works in double.
// qelsubd's refined points carry the rounding the refinement test allows
// (4 ulps of the magnitude), and its limit rule adds a float sum of up to
// a dozen terms whose weights sum to one, about an ulp more; the meshes
// here differ by under 1.5 ulps. 8 ulps of the magnitude.
constexpr int kLimitRoundings = 8;

class PeerLimits : public ::testing::TestWithParam<PeerCase> {};

TEST_P(PeerLimits, LimitPositionsMatchTheLimitMasks) {
    const PeerCase& c = GetParam();
    for (int level = 0; level <= 2; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const PairedLevel paired = pairLevel(c, level);
        ASSERT_EQ(paired.fault, "");
        QelSubd& mesh = *paired.mesh;
        const ControlMesh& ours = paired.ours;
        const PeerLevel& peer = paired.peer;
        const VertexMap& map = paired.map;
        const std::vector<bool> exact = exactMaskVertices(ours);
        Worst limits;
        for (int v = 0; v < ours.data.numVertices(); ++v) {
            if (!exact[v]) continue;
            const float* limit = mesh.getLimitPosition(static_cast<unsigned>(v));
            ASSERT_NE(limit, nullptr);
            limits.add(limit, &peer.limits[3 * map.toPeer[v]], 3, "vertex " + std::to_string(v));
        }
        EXPECT_GT(limits.compared, 0);
        EXPECT_LE(limits.distance,
                  floatTolerance(magnitude(c.mesh.data.positions), kLimitRoundings))
            << limits.where << " (" << limits.compared << " of " << ours.data.numVertices()
            << " vertices compared)";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PeerLimits, ::testing::ValuesIn(peerCases()), caseName);

}  // namespace
}  // namespace qelsubd::test
