// Vertex points of one Catmull-Clark step with the ring around the vertex,
// and the edge points of the ring. Always the smooth rules the
// eigenstructure tables encode: no hard boundaries, no sharp corners.
#include "gather/CornerRing.h"
#include "gather/Gathering.h"
#include "gather/RuleOrder.h"

namespace qelsubd {

namespace {

Float3 otherEnd(const PositionSpace& space, int edge, int vertex) {
    const EdgeInfo& info = space.edge(edge);
    return space.point(info.vertexLo == vertex ? info.vertexHi : info.vertexLo);
}

bool farEnd(const PositionSpace& space, const CornerRing<Float3>& ring, int j, Float3& end) {
    end = otherEnd(space, ring.ids.edges[j], ring.walk.index);
    return true;
}

// The point of `face` from slot `slot` of the ring when the ring holds that
// face there; null otherwise.
const Float3* ringFacePoint(const CornerRing<Float3>& ring, int slot, int face) {
    if (slot < 0 || slot >= ring.ids.faceCount || ring.ids.faces[slot] != face) return nullptr;
    return &ring.facePoints[slot];
}

}  // namespace

bool walkCorner(const PositionSpace& space, int face, int corner, CornerRing<Float3>& ring) {
    if (!walkVertexRing(space, face, corner, ring.ids, ring.walk)) return false;
    const RingIds& ids = ring.ids;
    const int v = ring.walk.index;
    for (int j = 0; j < ids.faceCount; ++j) ring.facePoints[j] = facePointOf(space, ids.faces[j]);
    if (ring.walk.boundary) {
        // Only the two boundary edges count, as in refinement.
        IndexedSum<3> neighbours;
        for (int e : {ids.edges[0], ids.edges[ids.edgeCount - 1]})
            neighbours.add(e, otherEnd(space, e, v));
        ring.vertex = boundaryVertexRule(space.point(v), neighbours.sum());
        return true;
    }
    RingSum<Float3> neighbours;
    return smoothInteriorVertex(space, ring, neighbours, 0, ids.edgeCount, ring.walk.valence,
                                farEnd);
}

// The ring's last edge is the other side of the first one's sharp edge: the
// far end counts once, as in refinement of the mesh before the cut.
bool applyDartRule(const PositionSpace& space, CornerRing<Float3>& ring) {
    const RingIds& ids = ring.ids;
    if (!ring.walk.boundary || ids.edgeCount != ids.faceCount + 1) return false;
    RingSum<Float3> neighbours;
    return smoothInteriorVertex(space, ring, neighbours, 0, ids.edgeCount - 1, ids.faceCount,
                                farEnd);
}

// Edge j lies between faces j-1 and j of the walk (around an interior
// vertex edge 0 closes the ring after the last face), whose points the walk
// has just computed; a face of the record that the ring does not hold
// there is computed afresh.
Float3 ringEdgePoint(const PositionSpace& space, const CornerRing<Float3>& ring, int j) {
    const int faces = ring.ids.faceCount;
    const int before = ring.walk.boundary ? j - 1 : (j + faces - 1) % faces;
    return edgePointOf(space, space.edge(ring.ids.edges[j]), [&](int face) {
        const Float3* held = ringFacePoint(ring, before, face);
        if (held == nullptr) held = ringFacePoint(ring, j, face);
        return held != nullptr ? *held : facePointOf(space, face);
    });
}

}  // namespace qelsubd
