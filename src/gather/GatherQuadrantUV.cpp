// Quadrant gathering for texture coordinates. Unlike positions: no point
// caches, interior corners use the interior tables up to their last
// valence, and a corner with one face is a bicubic net held after one
// smooth step (extrapolated beyond both boundaries).
#include "gather/Gathering.h"
#include "gather/QuadrantGather.h"
#include "patch/EigenTables.h"
#include "topology/MeshSpaces.h"

namespace qelsubd {

namespace {

class UVSource {
public:
    using Point = Float2;
    using Ring = VertexRingUV;

    explicit UVSource(const GatherMesh& g) : g_(g) {}

    // Nothing is cached on this side: each walk checks itself.
    bool canWalk(int, int) const { return true; }
    bool vertexPoint(int face, int corner, Ring& ring, bool startAtBoundary, Point& point) {
        return computeVertexPointUV(g_, face, corner, ring, startAtBoundary, point);
    }
    int edgeCount(const Ring& ring) const { return static_cast<int>(ring.edgePoints.size()); }
    int faceCount(const Ring& ring) const { return static_cast<int>(ring.facePoints.size()); }
    Point edge(const Ring& ring, int j) const { return ring.edgePoints[j]; }
    Point face(const Ring& ring, int j) const { return ring.facePoints[j]; }

private:
    const GatherMesh& g_;
};

}  // namespace

bool gatherQuadrantPatchUV(const GatherMesh& g, int face, int quadrant,
                           QuadrantPatchRecord<Float2>& record) {
    UVSource source(g);
    const GatherRules rules{kMaxInteriorValence, true};
    return gatherQuadrant(UVSpace(g.mesh, g.topology), source, rules, face, quadrant, record);
}

}  // namespace qelsubd
