// Quadrant gathering for positions: the ring's face and edge points come
// from the point caches that the vertex-point walks have just filled.
#include <vector>

#include "core/QelSubdImpl.h"
#include "patch/MeshSpaces.h"
#include "patch/QuadrantGather.h"
#include "patch/RingWalk.h"

namespace qelsubd {

namespace {

class PositionSource {
public:
    using Point = Float3;
    using Ring = VertexRing;

    explicit PositionSource(QelSubdImpl& mesh) : m_(mesh) {}

    bool canWalk(int face, int corner) const {
        thread_local std::vector<int> faces, edges;
        RingWalk walk;
        return walkVertexRing(PositionSpace(m_), face, corner, faces, edges, walk);
    }
    bool vertexPoint(int face, int corner, Ring& ring, bool startAtBoundary, Point& point) {
        return m_.computeVertexPoint(face, corner, ring, startAtBoundary, point);
    }
    int edgeCount(const Ring& ring) const { return static_cast<int>(ring.edges.size()); }
    int faceCount(const Ring& ring) const { return static_cast<int>(ring.faces.size()); }
    // Cache lookups: the walks have just entered these points.
    Point edge(const Ring& ring, int j) { return m_.computeEdgePoint(ring.edges[j]); }
    Point face(const Ring& ring, int j) { return m_.computeFacePoint(ring.faces[j]); }

private:
    QelSubdImpl& m_;
};

}  // namespace

bool QelSubdImpl::gatherQuadrantPatch(int face, int quadrant,
                                      QuadrantPatchRecord<Float3>& record) {
    PositionSource source(*this);
    const GatherRules rules{kMaxBoundaryValence, false};
    return gatherQuadrant(PositionSpace(*this), source, rules, face, quadrant, record);
}

}  // namespace qelsubd
