// Texture-coordinate vertex points of one Catmull-Clark step, with the face
// and edge points of the ring as values (nothing is cached). Seams count as
// boundaries, so a coordinate on a seam takes the boundary rule.
#include <vector>

#include "gather/Gathering.h"
#include "gather/RuleOrder.h"
#include "topology/RingWalk.h"

namespace qelsubd {

namespace {

// Edge point of a boundary or seam edge on this face's side: the midpoint
// of the face's own coordinates at the edge's ends.
bool sideMidpointUV(const UVSpace& space, const std::vector<Float2>& uvs, int face, int corner,
                    Float2& point) {
    const int a = space.cornerIndex(face, corner);
    const int b = space.cornerIndex(face, corner + 1);
    if (!space.validIndex(a) || !space.validIndex(b)) return false;
    point = edgeMidpointRule(uvs[a], uvs[b]);
    return true;
}

// Face and edge points of the walked ring; edge j lies between faces j-1
// and j, and on a boundary the first and last edges have one face each.
// An interior edge point takes its face points in the record's order.
bool ringPointsUV(const GatherMesh& g, const UVSpace& space, const RingWalk& walk,
                  const std::vector<int>& faceIds, const std::vector<int>& edgeIds,
                  VertexRingUV& ring) {
    const std::vector<Float2>& uvs = g.mesh.uvs;
    const int faceCount = static_cast<int>(faceIds.size());
    const int edgeCount = static_cast<int>(edgeIds.size());
    ring.facePoints.resize(faceCount);
    ring.edgePoints.resize(edgeCount);
    for (int j = 0; j < faceCount; ++j) ring.facePoints[j] = computeFacePointUV(g.mesh, faceIds[j]);
    for (int j = 0; j < edgeCount; ++j) {
        Float2& point = ring.edgePoints[j];
        if (walk.boundary && (j == 0 || j == edgeCount - 1)) {
            const int face = j == 0 ? faceIds.front() : faceIds.back();
            const int corner = j == 0 ? walk.firstCorner : walk.lastCorner;
            if (!sideMidpointUV(space, uvs, face, corner, point)) return false;
            continue;
        }
        const EdgeInfo& info = g.topology.edges[edgeIds[j]];
        if (!space.validIndex(info.uvLo0) || !space.validIndex(info.uvHi0)) return false;
        const int before = (j + faceCount - 1) % faceCount;
        const int after = j % faceCount;
        const bool beforeIsFace0 = faceIds[before] == info.face0;
        const Float2& f0 = ring.facePoints[beforeIsFace0 ? before : after];
        const Float2& f1 = ring.facePoints[beforeIsFace0 ? after : before];
        point = edgePointRule(uvs[info.uvLo0], uvs[info.uvHi0], f0, f1);
    }
    return true;
}

// The other end of the edge leaving `corner` of `face`, seen from `uv`.
int neighbourUV(const UVSpace& space, int face, int corner, int uv) {
    const int a = space.cornerIndex(face, corner);
    const int b = space.cornerIndex(face, corner + 1);
    return a == uv ? b : a;
}

bool vertexPointUV(const GatherMesh& g, const UVSpace& space, const RingWalk& walk,
                   const std::vector<int>& faceIds, const std::vector<int>& edgeIds,
                   const VertexRingUV& ring, Float2& point) {
    const std::vector<Float2>& uvs = g.mesh.uvs;
    const Float2& t = uvs[walk.index];
    if (walk.boundary) {
        // The neighbours along the two boundary (or seam) edges, as the
        // refinement's edge pass sums them.
        const int first = neighbourUV(space, faceIds.front(), walk.firstCorner, walk.index);
        const int last = neighbourUV(space, faceIds.back(), walk.lastCorner, walk.index);
        if (!space.validIndex(first) || !space.validIndex(last)) return false;
        IndexedSum<2> neighbours;
        neighbours.add(edgeIds.front(), uvs[first]);
        neighbours.add(edgeIds.back(), uvs[last]);
        point = boundaryVertexRule(t, neighbours.sum());
        return true;
    }
    IndexedSum<2> facePoints;
    for (std::size_t j = 0; j < faceIds.size(); ++j) facePoints.add(faceIds[j], ring.facePoints[j]);
    IndexedSum<2> neighbours;
    for (int e : edgeIds) {
        const EdgeInfo& info = g.topology.edges[e];
        const int other = info.uvLo0 == walk.index ? info.uvHi0 : info.uvLo0;
        if (!space.validIndex(other)) return false;
        neighbours.add(e, uvs[other]);
    }
    point = interiorVertexRule(t, neighbours.sum(), facePoints.sum(), walk.valence);
    return true;
}

}  // namespace

bool computeVertexPointUV(const GatherMesh& g, int face, int corner, VertexRingUV& ring,
                          bool startAtBoundary, Float2& point) {
    // Ids of the walk, kept by the calling thread so that a gather
    // allocates only its value lists.
    thread_local std::vector<int> faceIds;
    thread_local std::vector<int> edgeIds;
    ring.count = 0;
    const UVSpace space(g.mesh, g.topology);
    RingWalk walk;
    if (!space.ready() || !walkVertexRing(space, face, corner, faceIds, edgeIds, walk) ||
        !ringPointsUV(g, space, walk, faceIds, edgeIds, ring) ||
        !vertexPointUV(g, space, walk, faceIds, edgeIds, ring, point)) {
        ring.facePoints.clear();
        ring.edgePoints.clear();
        return false;
    }
    ring.count = walk.count;
    if (!startAtBoundary) rotateRingToFace(ring.facePoints, ring.edgePoints, walk.count);
    return true;
}

}  // namespace qelsubd
