// Vertex points of one Catmull-Clark step with the ring around the vertex;
// the walk leaves the face and edge points of the whole ring in the caches.
// Always the smooth rules the eigenstructure tables encode: no hard
// boundaries, no sharp corners.
#include <cstddef>
#include <vector>

#include "gather/Gathering.h"
#include "gather/RuleOrder.h"
#include "topology/RingWalk.h"

namespace qelsubd {

namespace {

const Float3& otherEnd(const GatherMesh& g, int edge, int vertex) {
    const EdgeInfo& info = g.topology.edges[edge];
    return g.mesh.positions[info.vertexLo == vertex ? info.vertexHi : info.vertexLo];
}

Float3 boundaryVertexPoint(const GatherMesh& g, const VertexRing& ring, const RingWalk& walk) {
    for (int f : ring.faces) computeFacePoint(g, f);
    for (int e : ring.edges) computeEdgePoint(g, e);
    // Only the two boundary edges count, as in refinement.
    IndexedSum<3> neighbours;
    for (int e : {ring.edges.front(), ring.edges.back()})
        neighbours.add(e, otherEnd(g, e, walk.index));
    return boundaryVertexRule(g.mesh.positions[walk.index], neighbours.sum());
}

Float3 interiorVertexPoint(const GatherMesh& g, const VertexRing& ring, const RingWalk& walk) {
    IndexedSum<3> facePoints;
    for (int f : ring.faces) facePoints.add(f, computeFacePoint(g, f));
    IndexedSum<3> neighbours;
    for (int e : ring.edges) {
        computeEdgePoint(g, e);
        neighbours.add(e, otherEnd(g, e, walk.index));
    }
    return interiorVertexRule(g.mesh.positions[walk.index], neighbours.sum(), facePoints.sum(),
                              walk.valence);
}

}  // namespace

bool computeVertexPoint(const GatherMesh& g, int face, int corner, VertexRing& ring,
                        bool startAtBoundary, Float3& point) {
    ring.count = 0;
    const PositionSpace space(g.mesh, g.topology);
    RingWalk walk;
    if (!space.ready() || !walkVertexRing(space, face, corner, ring.faces, ring.edges, walk)) {
        ring.faces.clear();
        ring.edges.clear();
        return false;
    }
    point = walk.boundary ? boundaryVertexPoint(g, ring, walk) : interiorVertexPoint(g, ring, walk);
    ring.count = walk.count;
    if (!startAtBoundary) rotateRingToFace(ring.faces, ring.edges, walk.count);
    return true;
}

}  // namespace qelsubd
