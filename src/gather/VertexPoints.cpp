// Vertex points of one Catmull-Clark step with the ring around the vertex;
// the walk leaves the face and edge points of the whole ring in the caches.
// Always the smooth rules the eigenstructure tables encode: no hard
// boundaries, no sharp corners.
#include <cstddef>
#include <utility>
#include <vector>

#include "gather/Gathering.h"
#include "gather/RuleOrder.h"
#include "topology/RingWalk.h"

namespace qelsubd {

namespace {

using Terms = std::vector<std::pair<int, Float3>>;

const Float3& otherEnd(const GatherMesh& g, int edge, int vertex) {
    const EdgeInfo& info = g.topology.edges[edge];
    return g.mesh.positions[info.vertexLo == vertex ? info.vertexHi : info.vertexLo];
}

Float3 boundaryVertexPoint(const GatherMesh& g, const VertexRing& ring, const RingWalk& walk,
                           Terms& terms) {
    for (int f : ring.faces) computeFacePoint(g, f);
    for (int e : ring.edges) computeEdgePoint(g, e);
    // Only the two boundary edges count, as in refinement.
    terms.clear();
    for (int e : {ring.edges.front(), ring.edges.back()})
        terms.emplace_back(e, otherEnd(g, e, walk.index));
    return boundaryVertexRule(g.mesh.positions[walk.index], sumByIndex(terms));
}

Float3 interiorVertexPoint(const GatherMesh& g, const VertexRing& ring, const RingWalk& walk,
                           Terms& terms) {
    terms.clear();
    for (int f : ring.faces) terms.emplace_back(f, computeFacePoint(g, f));
    const Float3 faceSum = sumByIndex(terms);
    terms.clear();
    for (int e : ring.edges) {
        computeEdgePoint(g, e);
        terms.emplace_back(e, otherEnd(g, e, walk.index));
    }
    const Float3 edgeSum = sumByIndex(terms);
    return interiorVertexRule(g.mesh.positions[walk.index], edgeSum, faceSum, walk.valence);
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
    // Kept by the calling thread so that a gather allocates nothing here.
    thread_local Terms terms;
    point = walk.boundary ? boundaryVertexPoint(g, ring, walk, terms)
                          : interiorVertexPoint(g, ring, walk, terms);
    ring.count = walk.count;
    if (!startAtBoundary) rotateRingToFace(ring.faces, ring.edges, walk.count);
    return true;
}

}  // namespace qelsubd
