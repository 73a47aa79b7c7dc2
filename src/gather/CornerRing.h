// The ring of the vertex at one corner of a face, walked once, with the
// once-subdivided points that a gather reads from it. Nothing is shared
// between calls: a gather computes the few points it needs on its own
// stack, in the operand orders of refinement, so every caller gets the
// same bits without a cache.
#ifndef QELSUBD_GATHER_CORNER_RING_H
#define QELSUBD_GATHER_CORNER_RING_H

#include "base/PointTypes.h"
#include "refine/SubdivisionRules.h"
#include "topology/MeshSpaces.h"
#include "topology/RingWalk.h"

namespace qelsubd {

/// Lists in walk order (see RingWalk.h): facePoints[j] is the point of
/// ids.faces[j], edgePoints[j] that of ids.edges[j] (for positions only
/// once fillEdgePoints has run).
template <class Point>
struct CornerRing {
    RingWalk walk;
    RingIds ids;
    Point facePoints[RingIds::kMax];
    Point edgePoints[RingIds::kMax];
    Point vertex{};
};

/// Face point of a valid face; (0, 0, 0) for an id out of range.
Float3 facePointOf(const PositionSpace& space, int face);
/// The same in texture space; (0, 0) when a corner has no valid coordinate.
Float2 facePointOf(const UVSpace& space, int face);

/// Point of an edge from its record: ends vertexLo, vertexHi and the face
/// points of face0, face1 in that order, so that walks from either end of
/// the edge, and refinement, compute the same single-precision value.
template <class FacePoint>
Float3 edgePointOf(const PositionSpace& space, const EdgeInfo& info, FacePoint facePoint) {
    const Float3 a = space.point(info.vertexLo);
    const Float3 b = space.point(info.vertexHi);
    if (info.face1 < 0) return edgeMidpointRule(a, b);
    return edgePointRule(a, b, facePoint(info.face0), facePoint(info.face1));
}

/// Walks the ring at `corner` of `face` and computes its face points and
/// the vertex point. Texture coordinates also compute every edge point,
/// since a bad index on any of them fails the ring. False when the ring
/// cannot be walked; the space must be ready.
bool walkCorner(const PositionSpace& space, int face, int corner, CornerRing<Float3>& ring);
bool walkCorner(const UVSpace& space, int face, int corner, CornerRing<Float2>& ring);

/// The vertex point of a walked boundary ring that is a dart cut open along
/// its sharp edge: the smooth rule of the vertex before the cut. False when
/// the ring is no such dart or a coordinate is missing.
bool applyDartRule(const PositionSpace& space, CornerRing<Float3>& ring);
bool applyDartRule(const UVSpace& space, CornerRing<Float2>& ring);

/// Edge point of ids.edges[j] of a walked ring.
Float3 ringEdgePoint(const PositionSpace& space, const CornerRing<Float3>& ring, int j);
inline Float2 ringEdgePoint(const UVSpace&, const CornerRing<Float2>& ring, int j) {
    return ring.edgePoints[j];
}

/// Every edge point of a walked ring into edgePoints.
inline void fillEdgePoints(const PositionSpace& space, CornerRing<Float3>& ring) {
    for (int j = 0; j < ring.ids.edgeCount; ++j) ring.edgePoints[j] = ringEdgePoint(space, ring, j);
}
inline void fillEdgePoints(const UVSpace&, CornerRing<Float2>&) {}

/// Edge point j of the ring as seen from the start face (the lists rotated
/// left by walk.count).
template <class Space, class Point>
Point edgePointFromFace(const Space& space, const CornerRing<Point>& ring, int j) {
    return ringEdgePoint(space, ring, (j + ring.walk.count) % ring.ids.edgeCount);
}

}  // namespace qelsubd

#endif
