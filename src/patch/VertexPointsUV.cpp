// Texture-coordinate vertex points of one Catmull-Clark step, with the face
// and edge points of the ring as values (nothing is cached). Seams count as
// boundaries, so a coordinate on a seam takes the boundary rule.
#include <vector>

#include "core/QelSubdImpl.h"
#include "patch/RingWalk.h"

namespace qelsubd {

namespace {

bool midpointUV(const UVSpace& space, const std::vector<Float2>& uvs, int face, int corner,
                Float2& point) {
    const int a = space.cornerIndex(face, corner);
    const int b = space.cornerIndex(face, corner + 1);
    if (!space.validIndex(a) || !space.validIndex(b)) return false;
    for (int i = 0; i < 2; ++i) point[i] = (uvs[a][i] + uvs[b][i]) * 0.5f;
    return true;
}

// Ends in the record's order (at vertexLo, then at vertexHi), so both
// walks that meet an edge compute the same value.
bool sharedEdgePointUV(const UVSpace& space, const std::vector<Float2>& uvs,
                       const EdgeInfo& info, const Float2& f0, const Float2& f1, Float2& point) {
    if (!space.validIndex(info.uvLo0) || !space.validIndex(info.uvHi0)) return false;
    const Float2& a = uvs[info.uvLo0];
    const Float2& b = uvs[info.uvHi0];
    for (int i = 0; i < 2; ++i) point[i] = (f0[i] + f1[i] + a[i] + b[i]) * 0.25f;
    return true;
}

// Face and edge points of the walked ring; edge j lies between faces j-1
// and j, and on a boundary the first and last edges have one face each.
bool ringPointsUV(const QelSubdImpl& m, const UVSpace& space, const RingWalk& walk,
                  const std::vector<int>& faceIds, const std::vector<int>& edgeIds,
                  VertexRingUV& ring) {
    const int faceCount = static_cast<int>(faceIds.size());
    const int edgeCount = static_cast<int>(edgeIds.size());
    ring.facePoints.resize(faceCount);
    ring.edgePoints.resize(edgeCount);
    for (int j = 0; j < faceCount; ++j) ring.facePoints[j] = m.computeFacePointUV(faceIds[j]);
    for (int j = 0; j < edgeCount; ++j) {
        Float2& point = ring.edgePoints[j];
        bool ok;
        if (walk.boundary && j == 0) {
            ok = midpointUV(space, m.uvs, faceIds.front(), walk.firstCorner, point);
        } else if (walk.boundary && j == edgeCount - 1) {
            ok = midpointUV(space, m.uvs, faceIds.back(), walk.lastCorner, point);
        } else {
            const Float2& before = ring.facePoints[(j + faceCount - 1) % faceCount];
            const Float2& after = ring.facePoints[j % faceCount];
            ok = sharedEdgePointUV(space, m.uvs, m.edges[edgeIds[j]], before, after, point);
        }
        if (!ok) return false;
    }
    return true;
}

bool vertexPointUV(const QelSubdImpl& m, const UVSpace& space, const RingWalk& walk,
                   const std::vector<int>& edgeIds, const VertexRingUV& ring, Float2& point) {
    const Float2& t = m.uvs[walk.index];
    if (walk.boundary) {
        const Float2& first = ring.edgePoints.front();
        const Float2& last = ring.edgePoints.back();
        for (int i = 0; i < 2; ++i) point[i] = (last[i] + 2.0f * t[i] + first[i]) * 0.25f;
        return true;
    }
    const int n = walk.valence;
    Float2 faceSum = {0.0f, 0.0f};
    Float2 neighbourSum = {0.0f, 0.0f};
    for (const Float2& f : ring.facePoints)
        for (int i = 0; i < 2; ++i) faceSum[i] += f[i];
    // Neighbours in the order the walk meets them: E_1 .. E_(n-1), E_0.
    for (int j = 1; j <= n; ++j) {
        const EdgeInfo& info = m.edges[edgeIds[j % n]];
        const int other = info.uvLo0 == walk.index ? info.uvHi0 : info.uvLo0;
        if (!space.validIndex(other)) return false;
        for (int i = 0; i < 2; ++i) neighbourSum[i] += m.uvs[other][i];
    }
    float w0, w1;
    vertexRuleWeights(n, w0, w1);
    for (int i = 0; i < 2; ++i) point[i] = (neighbourSum[i] + faceSum[i]) * w1 + w0 * t[i];
    return true;
}

}  // namespace

bool QelSubdImpl::computeVertexPointUV(int face, int corner, VertexRingUV& ring,
                                       bool startAtBoundary, Float2& point) const {
    // Ids of the walk, kept by the calling thread so that a gather
    // allocates only its value lists.
    thread_local std::vector<int> faceIds;
    thread_local std::vector<int> edgeIds;
    ring.count = 0;
    const UVSpace space(*this);
    RingWalk walk;
    if (!space.ready() || !walkVertexRing(space, face, corner, faceIds, edgeIds, walk) ||
        !ringPointsUV(*this, space, walk, faceIds, edgeIds, ring) ||
        !vertexPointUV(*this, space, walk, edgeIds, ring, point)) {
        ring.facePoints.clear();
        ring.edgePoints.clear();
        return false;
    }
    ring.count = walk.count;
    if (!startAtBoundary) rotateRingToFace(ring.facePoints, ring.edgePoints, walk.count);
    return true;
}

}  // namespace qelsubd
