// Quadrant gathering for positions: the patch of the quadrant at corner q,
// from the cached face and edge points and the vertex points of one step.
#include <vector>

#include "core/QelSubdImpl.h"
#include "patch/EigenTables.h"
#include "patch/MeshSpaces.h"
#include "patch/QuadrantSlots.h"

namespace qelsubd {

namespace {

class PositionSource {
public:
    using Point = Float3;
    using Ring = VertexRing;

    explicit PositionSource(QelSubdImpl& mesh) : m_(mesh) {}

    bool vertexPoint(int face, int corner, Ring& ring, bool startAtBoundary, Point& point) {
        return m_.computeVertexPoint(face, corner, ring, startAtBoundary, point);
    }
    int edgeCount(const Ring& ring) const { return static_cast<int>(ring.edges.size()); }
    int faceCount(const Ring& ring) const { return static_cast<int>(ring.faces.size()); }
    // The walks have just cached these; a lookup, not a computation.
    Point edge(const Ring& ring, int j) { return m_.computeEdgePoint(ring.edges[j]); }
    Point face(const Ring& ring, int j) { return m_.computeFacePoint(ring.faces[j]); }

private:
    QelSubdImpl& m_;
};

bool gatherInteriorCorner(PositionSource& source, const VertexRing& ring,
                          const QuadrantCorners<Float3>& corners, int n,
                          QuadrantPatchRecord<Float3>& record) {
    if (n == 4) {
        record.kind = RegularPatch;
        return fillRegularInterior(source, ring, corners, record.points);
    }
    std::vector<Float3> points;
    if (!fillInteriorRing(source, ring, corners, n, points)) return false;
    record.kind = InteriorPatch;
    projectInteriorPoints(n, points, record.points);
    return true;
}

bool gatherBoundaryCorner(PositionSource& source, const VertexRing& ring,
                          const QuadrantCorners<Float3>& corners, int n, bool edgeQIsBoundary,
                          QuadrantPatchRecord<Float3>& record) {
    if (n == 3) {
        record.kind = RegularPatch;
        return fillRegularBoundary(source, ring, corners, edgeQIsBoundary, record.points);
    }
    buildBoundaryEigenIndex(kMaxBoundaryValence);
    std::vector<Float3> points;
    BoundaryPlacement place;
    const bool ok = n == 2 ? fillCornerValence2(source, ring, corners, points)
                           : fillBoundaryRing(source, ring, corners, n, ring.count, points, place);
    if (!ok) return false;
    record.kind = BoundaryPatch;
    record.k = place.k;
    record.transposed = place.transposed;
    projectBoundaryPoints(n, place.k, points, record.points);
    return true;
}

}  // namespace

bool QelSubdImpl::gatherQuadrantPatch(int face, int quadrant,
                                      QuadrantPatchRecord<Float3>& record) {
    const PositionSpace space(*this);
    if (!space.ready() || !space.validFace(face) || space.faceSize(face) != 4 || quadrant < 0 ||
        quadrant > 3)
        return false;
    const int v = space.cornerIndex(face, quadrant);
    const int edgeQ = space.edgeOfCorner(face, quadrant);
    if (!space.validIndex(v) || edgeQ < 0) return false;
    const int n = space.valence(v);
    if (n > kMaxBoundaryValence) {
        printValenceExceeded(n, kMaxBoundaryValence);
        return false;
    }
    if (n < 2) return false;
    // An interior vertex of valence 2 is gathered like a corner with one face.
    const bool interior = !space.isBoundary(v) && n >= 3;

    PositionSource source(*this);
    VertexRing ring;
    QuadrantCorners<Float3> corners;
    const bool fromBoundary = !interior && n >= 4;
    if (!gatherQuadrantCorners(source, face, quadrant, fromBoundary, ring, corners)) return false;

    record = QuadrantPatchRecord<Float3>();
    record.valence = n;
    const bool ok = interior ? gatherInteriorCorner(source, ring, corners, n, record)
                             : gatherBoundaryCorner(source, ring, corners, n,
                                                    space.edgeIsBoundary(edgeQ), record);
    if (!ok) record.points.clear();
    return ok;
}

}  // namespace qelsubd
