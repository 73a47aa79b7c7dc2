// Quadrant gathering for texture coordinates. Unlike positions: no point
// caches, interior corners use the interior tables up to their last
// valence, and a corner with one face is a bicubic net held after one
// smooth step (extrapolated beyond both boundaries).
#include "core/QelSubdImpl.h"
#include "patch/MeshSpaces.h"
#include "patch/QuadrantGather.h"

namespace qelsubd {

namespace {

class UVSource {
public:
    using Point = Float2;
    using Ring = VertexRingUV;

    explicit UVSource(const QelSubdImpl& mesh) : m_(mesh) {}

    // Nothing is cached on this side: each walk checks itself.
    bool canWalk(int, int) const { return true; }
    bool vertexPoint(int face, int corner, Ring& ring, bool startAtBoundary, Point& point) {
        return m_.computeVertexPointUV(face, corner, ring, startAtBoundary, point);
    }
    int edgeCount(const Ring& ring) const { return static_cast<int>(ring.edgePoints.size()); }
    int faceCount(const Ring& ring) const { return static_cast<int>(ring.facePoints.size()); }
    Point edge(const Ring& ring, int j) const { return ring.edgePoints[j]; }
    Point face(const Ring& ring, int j) const { return ring.facePoints[j]; }

private:
    const QelSubdImpl& m_;
};

}  // namespace

bool QelSubdImpl::gatherQuadrantPatchUV(int face, int quadrant,
                                        QuadrantPatchRecord<Float2>& record) {
    UVSource source(*this);
    const GatherRules rules{kMaxInteriorValence, true};
    return gatherQuadrant(UVSpace(*this), source, rules, face, quadrant, record);
}

}  // namespace qelsubd
