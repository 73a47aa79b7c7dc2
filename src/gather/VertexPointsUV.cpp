// Texture-coordinate vertex points of one Catmull-Clark step, with the face
// and edge points of the ring. Seams count as boundaries, so a coordinate
// on a seam takes the boundary rule.
#include "gather/CornerRing.h"
#include "gather/Gathering.h"
#include "gather/RuleOrder.h"

namespace qelsubd {

namespace {

// Edge point of a boundary or seam edge on this face's side: the midpoint
// of the face's own coordinates at the edge's ends.
bool sideMidpointUV(const UVSpace& space, int face, int corner, Float2& point) {
    const int a = space.cornerIndex(face, corner);
    const int b = space.cornerIndex(face, corner + 1);
    if (!space.validIndex(a) || !space.validIndex(b)) return false;
    point = edgeMidpointRule(space.point(a), space.point(b));
    return true;
}

// Edge j lies between faces j-1 and j, and on a boundary the first and
// last edges have one face each. An interior edge point takes its face
// points in the record's order.
bool ringEdgePointsUV(const UVSpace& space, CornerRing<Float2>& ring) {
    const RingIds& ids = ring.ids;
    const RingWalk& walk = ring.walk;
    const int faceCount = ids.faceCount;
    const int edgeCount = ids.edgeCount;
    for (int j = 0; j < edgeCount; ++j) {
        Float2& point = ring.edgePoints[j];
        if (walk.boundary && (j == 0 || j == edgeCount - 1)) {
            const int face = j == 0 ? ids.faces[0] : ids.faces[faceCount - 1];
            const int corner = j == 0 ? walk.firstCorner : walk.lastCorner;
            if (!sideMidpointUV(space, face, corner, point)) return false;
            continue;
        }
        const EdgeInfo& info = space.edge(ids.edges[j]);
        if (!space.validIndex(info.uvLo0) || !space.validIndex(info.uvHi0)) return false;
        const int before = (j + faceCount - 1) % faceCount;
        const int after = j % faceCount;
        const bool beforeIsFace0 = ids.faces[before] == info.face0;
        const Float2& f0 = ring.facePoints[beforeIsFace0 ? before : after];
        const Float2& f1 = ring.facePoints[beforeIsFace0 ? after : before];
        point = edgePointRule(space.point(info.uvLo0), space.point(info.uvHi0), f0, f1);
    }
    return true;
}

// The other end of the edge leaving `corner` of `face`, seen from `uv`.
int neighbourUV(const UVSpace& space, int face, int corner, int uv) {
    const int a = space.cornerIndex(face, corner);
    const int b = space.cornerIndex(face, corner + 1);
    return a == uv ? b : a;
}

// The far end of an edge inside the texture-space ring: the edge's
// coordinates are those of both its sides.
bool farEnd(const UVSpace& space, const CornerRing<Float2>& ring, int j, Float2& end) {
    const EdgeInfo& info = space.edge(ring.ids.edges[j]);
    const int other = info.uvLo0 == ring.walk.index ? info.uvHi0 : info.uvLo0;
    if (!space.validIndex(other)) return false;
    end = space.point(other);
    return true;
}

bool vertexPointUV(const UVSpace& space, CornerRing<Float2>& ring) {
    const RingIds& ids = ring.ids;
    const RingWalk& walk = ring.walk;
    const Float2 t = space.point(walk.index);
    if (walk.boundary) {
        // The neighbours along the two boundary (or seam) edges, as the
        // refinement's edge pass sums them.
        const int first = neighbourUV(space, ids.faces[0], walk.firstCorner, walk.index);
        const int last =
            neighbourUV(space, ids.faces[ids.faceCount - 1], walk.lastCorner, walk.index);
        if (!space.validIndex(first) || !space.validIndex(last)) return false;
        IndexedSum<2> neighbours;
        neighbours.add(ids.edges[0], space.point(first));
        neighbours.add(ids.edges[ids.edgeCount - 1], space.point(last));
        ring.vertex = boundaryVertexRule(t, neighbours.sum());
        return true;
    }
    RingSum<Float2> neighbours;
    return smoothInteriorVertex(space, ring, neighbours, 0, ids.edgeCount, walk.valence, farEnd);
}

}  // namespace

// The ring's last edge is the other side of the first one's sharp edge, with
// the same coordinate at its far end: that end counts once.
bool applyDartRule(const UVSpace& space, CornerRing<Float2>& ring) {
    const RingIds& ids = ring.ids;
    const RingWalk& walk = ring.walk;
    if (!walk.boundary || ids.edgeCount != ids.faceCount + 1) return false;
    // The first edge's far end is read on the ring's own side of it.
    const int first = neighbourUV(space, ids.faces[0], walk.firstCorner, walk.index);
    if (!space.validIndex(first)) return false;
    RingSum<Float2> neighbours;
    neighbours.add(ids.edges[0], space.point(first));
    return smoothInteriorVertex(space, ring, neighbours, 1, ids.edgeCount - 1, ids.faceCount,
                                farEnd);
}

bool walkCorner(const UVSpace& space, int face, int corner, CornerRing<Float2>& ring) {
    if (!walkVertexRing(space, face, corner, ring.ids, ring.walk)) return false;
    for (int j = 0; j < ring.ids.faceCount; ++j)
        ring.facePoints[j] = facePointOf(space, ring.ids.faces[j]);
    return ringEdgePointsUV(space, ring) && vertexPointUV(space, ring);
}

}  // namespace qelsubd
