// Quadrant gathering for texture coordinates. Unlike positions: no point
// caches, interior corners use the interior tables up to their last
// valence, and a corner with one face is a bicubic net held after one
// smooth step (extrapolated beyond both boundaries).
#include <vector>

#include "core/QelSubdImpl.h"
#include "patch/EigenTables.h"
#include "patch/MeshSpaces.h"
#include "patch/QuadrantSlots.h"

namespace qelsubd {

namespace {

class UVSource {
public:
    using Point = Float2;
    using Ring = VertexRingUV;

    explicit UVSource(const QelSubdImpl& mesh) : m_(mesh) {}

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

bool gatherInteriorCornerUV(UVSource& source, const VertexRingUV& ring,
                            const QuadrantCorners<Float2>& corners, int n,
                            QuadrantPatchRecord<Float2>& record) {
    if (n == 4) {
        record.kind = RegularPatch;
        return fillRegularInterior(source, ring, corners, record.points);
    }
    std::vector<Float2> points;
    if (!fillInteriorRing(source, ring, corners, n, points)) return false;
    record.kind = InteriorPatch;
    projectInteriorPoints(n, points, record.points);
    return true;
}

bool gatherBoundaryCornerUV(UVSource& source, const VertexRingUV& ring,
                            const QuadrantCorners<Float2>& corners, int n, bool edgeQIsBoundary,
                            QuadrantPatchRecord<Float2>& record) {
    if (n == 2) {
        record.kind = RegularPatch;
        return fillRegularCorner(source, ring, corners, record.points);
    }
    if (n == 3) {
        record.kind = RegularPatch;
        return fillRegularBoundary(source, ring, corners, edgeQIsBoundary, record.points);
    }
    buildBoundaryEigenIndex(kMaxBoundaryValence);
    std::vector<Float2> points;
    BoundaryPlacement place;
    if (!fillBoundaryRing(source, ring, corners, n, ring.count, points, place)) return false;
    record.kind = BoundaryPatch;
    record.k = place.k;
    record.transposed = place.transposed;
    projectBoundaryPoints(n, place.k, points, record.points);
    return true;
}

}  // namespace

bool QelSubdImpl::gatherQuadrantPatchUV(int face, int quadrant,
                                        QuadrantPatchRecord<Float2>& record) {
    const UVSpace space(*this);
    if (!space.ready() || !space.validFace(face) || space.faceSize(face) != 4 || quadrant < 0 ||
        quadrant > 3)
        return false;
    const int t = space.cornerIndex(face, quadrant);
    const int edgeQ = space.edgeOfCorner(face, quadrant);
    if (!space.validIndex(t) || edgeQ < 0) return false;
    const int n = space.valence(t);
    const bool interior = !space.isBoundary(t) && n >= 3;
    const int limit = interior ? kMaxInteriorValence : kMaxBoundaryValence;
    if (n > limit) {
        printValenceExceeded(n, limit);
        return false;
    }
    if (n < 2) return false;

    UVSource source(*this);
    VertexRingUV ring;
    QuadrantCorners<Float2> corners;
    const bool fromBoundary = !interior && n >= 4;
    if (!gatherQuadrantCorners(source, face, quadrant, fromBoundary, ring, corners)) return false;

    record = QuadrantPatchRecord<Float2>();
    record.valence = n;
    const bool ok = interior ? gatherInteriorCornerUV(source, ring, corners, n, record)
                             : gatherBoundaryCornerUV(source, ring, corners, n,
                                                      space.edgeIsBoundary(edgeQ), record);
    if (!ok) record.points.clear();
    return ok;
}

}  // namespace qelsubd
