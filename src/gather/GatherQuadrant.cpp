// Quadrant gathering for positions: the ring's face and edge points come
// from the point caches that the vertex-point walks have just filled.
#include <vector>

#include "gather/Gathering.h"
#include "gather/QuadrantGather.h"
#include "patch/EigenTables.h"
#include "topology/MeshSpaces.h"
#include "topology/RingWalk.h"

namespace qelsubd {

namespace {

class PositionSource {
public:
    using Point = Float3;
    using Ring = VertexRing;

    explicit PositionSource(const GatherMesh& g) : g_(g) {}

    bool canWalk(int face, int corner) const {
        thread_local std::vector<int> faces, edges;
        RingWalk walk;
        return walkVertexRing(PositionSpace(g_.mesh, g_.topology), face, corner, faces, edges,
                              walk);
    }
    bool vertexPoint(int face, int corner, Ring& ring, bool startAtBoundary, Point& point) {
        return computeVertexPoint(g_, face, corner, ring, startAtBoundary, point);
    }
    int edgeCount(const Ring& ring) const { return static_cast<int>(ring.edges.size()); }
    int faceCount(const Ring& ring) const { return static_cast<int>(ring.faces.size()); }
    // Cache lookups: the walks have just entered these points.
    Point edge(const Ring& ring, int j) { return computeEdgePoint(g_, ring.edges[j]); }
    Point face(const Ring& ring, int j) { return computeFacePoint(g_, ring.faces[j]); }

private:
    const GatherMesh& g_;
};

}  // namespace

bool gatherQuadrantPatch(const GatherMesh& g, int face, int quadrant,
                         QuadrantPatchRecord<Float3>& record) {
    PositionSource source(g);
    // Positions use the interior tables up to the last boundary valence.
    const GatherRules rules{kMaxPositionInteriorValence, false};
    return gatherQuadrant(PositionSpace(g.mesh, g.topology), source, rules, face, quadrant, record);
}

}  // namespace qelsubd
