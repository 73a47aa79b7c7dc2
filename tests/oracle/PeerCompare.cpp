/*
 * Pairs a qelsubd refinement with the peer's by replaying the subdivision on face counts alone,
 * without looking at positions. pairLevel drives it: it builds both meshes, mapCorners tracks
 * which peer face and rotation each qelsubd face lands on, and mapVertices reads the vertex pairs
 * off the corner pairs. A mismatch travels as text in a fault string rather than as an assertion.
 * The tests then feed paired points to Worst and hold its distance against floatTolerance.
 */
#include "PeerCompare.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>

namespace qelsubd::test {

namespace {

struct PeerFace {
    int face;
    int rotation;
};

std::vector<int> offsetsOf(const std::vector<int>& counts) {
    std::vector<int> offsets(counts.size() + 1, 0);
    for (std::size_t f = 0; f < counts.size(); ++f) offsets[f + 1] = offsets[f] + counts[f];
    return offsets;
}

// qelsubd's faces one step on, as the peer's faces and rotations.
std::vector<PeerFace> refinedFaces(const std::vector<int>& counts,
                                   const std::vector<PeerFace>& faces) {
    // Indexed by peer face, since the children are found on the peer's side. In an all-quad level,
    // child 3 of a face seen as peer face 2 through rotation 1 has j = (3 + 1) % 4 = 0, so it is
    // peer face 8 + 0, seen through rotation 0.
    const std::vector<int> peerFirstChild = offsetsOf(counts);
    std::vector<PeerFace> children;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const int n = counts[faces[f].face];
        for (int c = 0; c < n; ++c) {
            const int j = (c + faces[f].rotation) % n;
            children.push_back({peerFirstChild[faces[f].face] + j, n == 4 ? j : 0});
        }
    }
    return children;
}

}  // namespace

CornerMap mapCorners(const std::vector<int>& baseCounts, int level, const MeshData& ours,
                     const PeerLevel& peer) {
    CornerMap map;
    std::vector<int> counts = baseCounts;
    std::vector<PeerFace> faces;
    for (int f = 0; f < static_cast<int>(counts.size()); ++f) faces.push_back({f, 0});
    for (int l = 0; l < level; ++l) {
        faces = refinedFaces(counts, faces);
        // One step turns any face into quads, so from here on a single count list serves both
        // numberings.
        counts.assign(faces.size(), 4);
    }
    // Must pass before the lists are used: the corner pairs below, and mapVertices after them,
    // index by these counts.
    if (ours.faceVertexCounts != counts || peer.faceVertexCounts != counts) {
        map.fault = "the face lists differ in faces or corner counts";
        return map;
    }
    const std::vector<int> offsets = offsetsOf(counts);
    // Pushed in qelsubd's corner order, so the position in toPeer is the qelsubd corner. Among
    // quads, corner 2 of a face paired with peer face 5 at rotation 3 goes to 20 + (2 + 3) % 4 =
    // 21.
    for (std::size_t f = 0; f < faces.size(); ++f)
        for (int c = 0; c < counts[f]; ++c)
            map.toPeer.push_back(offsets[faces[f].face] + (c + faces[f].rotation) % counts[f]);
    return map;
}

VertexMap mapVertices(const CornerMap& corners, const MeshData& ours, const PeerLevel& peer) {
    VertexMap map;
    const int peerVertices = static_cast<int>(peer.positions.size() / 3);
    if (ours.numVertices() != peerVertices) {
        map.fault = "vertex counts differ: " + std::to_string(ours.numVertices()) + " and " +
                    std::to_string(peerVertices);
        return map;
    }
    // -1 marks a vertex that no corner has paired yet.
    map.toPeer.assign(ours.numVertices(), -1);
    std::vector<int> fromPeer(peerVertices, -1);
    for (std::size_t q = 0; q < corners.toPeer.size(); ++q) {
        const int a = ours.faceVertexIndices[q];
        const int b = peer.faceVertexIndices[corners.toPeer[q]];
        // toPeer alone would let two qelsubd vertices share one peer vertex; the reverse table
        // catches that.
        const bool peerTaken = fromPeer[b] >= 0 && fromPeer[b] != a;
        if ((map.toPeer[a] >= 0 && map.toPeer[a] != b) || peerTaken) {
            map.fault = "corner " + std::to_string(q) + " pairs vertex " + std::to_string(a) +
                        " with peer vertex " + std::to_string(b) + ", paired before otherwise";
            return map;
        }
        map.toPeer[a] = b;
        fromPeer[b] = a;
    }
    return map;
}

namespace {

template <class Real>
void addTo(Worst& worst, const Real* ours, const double* peer, int n, const std::string& at) {
    // The distance is the largest difference in a single coordinate, not a Euclidean length:
    // differences of 0.1, 0.3 and 0.2 count as 0.3.
    double d = 0.0;
    for (int k = 0; k < n; ++k) d = std::max(d, std::fabs(static_cast<double>(ours[k]) - peer[k]));
    ++worst.compared;
    if (d > worst.distance || !std::isfinite(d)) {
        worst.distance = std::isfinite(d) ? d : INFINITY;
        worst.where = at;
    }
}

}  // namespace

void Worst::add(const float* ours, const double* peer, int n, const std::string& at) {
    addTo(*this, ours, peer, n, at);
}

void Worst::add(const double* ours, const double* peer, int n, const std::string& at) {
    addTo(*this, ours, peer, n, at);
}

double floatTolerance(double scale, int roundings) {
    // The scale is raised to at least 1, so small meshes get an absolute tolerance: 4 roundings at
    // scale 0.5 give 4 * 1.19e-7, about 4.8e-7.
    return roundings * static_cast<double>(FLT_EPSILON) * std::max(scale, 1.0);
}

std::string caseName(const ::testing::TestParamInfo<PeerCase>& info) {
    std::string name;
    for (char c : info.param.name) {
        // Test names may hold only letters, digits and underscores. A run of other characters
        // becomes one underscore, and none is left at either end: "cube, hole (2)" gives
        // cube_hole_2. Case names must still differ after this, as gtest rejects duplicates.
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

PairedLevel pairLevel(const PeerCase& c, int level) {
    PairedLevel p;
    p.mesh = buildQelsubd(c);
    p.mesh->subdivide(level);
    p.ours = currentMesh(*p.mesh);
    p.peer = peerRefined(c.mesh, c.hardCorners, c.uvHardCorners, level);
    p.corners = mapCorners(c.mesh.data.faceVertexCounts, level, p.ours.data, p.peer);
    p.fault = p.corners.fault;
    // Vertices are paired through the corners, so without a corner map there is nothing to pair
    // and `map` stays empty.
    if (!p.fault.empty()) return p;
    p.map = mapVertices(p.corners, p.ours.data, p.peer);
    p.fault = p.map.fault;
    return p;
}

}  // namespace qelsubd::test
