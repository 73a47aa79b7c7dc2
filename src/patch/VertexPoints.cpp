// Vertex points of one Catmull-Clark step with the ring around the vertex;
// the walk leaves the face and edge points of the whole ring in the caches.
// Always the smooth rules the eigenstructure tables encode: no hard
// boundaries, no sharp corners.
#include <cstddef>

#include "core/QelSubdImpl.h"
#include "patch/RingWalk.h"

namespace qelsubd {

bool QelSubdImpl::computeVertexPoint(int face, int corner, VertexRing& ring,
                                     bool startAtBoundary, Float3& point) {
    ring.count = 0;
    const PositionSpace space(*this);
    RingWalk walk;
    if (!space.ready() || !walkVertexRing(space, face, corner, ring.faces, ring.edges, walk)) {
        ring.faces.clear();
        ring.edges.clear();
        return false;
    }

    const Float3& v = positions[walk.index];
    if (walk.boundary) {
        for (int f : ring.faces) computeFacePoint(f);
        for (std::size_t j = 1; j + 1 < ring.edges.size(); ++j) computeEdgePoint(ring.edges[j]);
        const Float3 first = computeEdgePoint(ring.edges.front());
        const Float3 last = computeEdgePoint(ring.edges.back());
        for (int i = 0; i < 3; ++i) point[i] = (last[i] + 2.0f * v[i] + first[i]) * 0.25f;
    } else {
        const int n = walk.valence;
        Float3 faceSum = {0.0f, 0.0f, 0.0f};
        Float3 neighbourSum = {0.0f, 0.0f, 0.0f};
        for (int j = 0; j < n; ++j) {
            const Float3 f = computeFacePoint(ring.faces[j]);
            for (int i = 0; i < 3; ++i) faceSum[i] += f[i];
        }
        // Neighbours in the order the walk meets them: E_1 .. E_(n-1), E_0.
        for (int j = 1; j <= n; ++j) {
            const int e = ring.edges[j % n];
            computeEdgePoint(e);
            const EdgeInfo& info = edges[e];
            const Float3& w = positions[info.vertexLo == walk.index ? info.vertexHi : info.vertexLo];
            for (int i = 0; i < 3; ++i) neighbourSum[i] += w[i];
        }
        float w0, w1;
        vertexRuleWeights(n, w0, w1);
        for (int i = 0; i < 3; ++i) point[i] = (neighbourSum[i] + faceSum[i]) * w1 + w0 * v[i];
    }

    ring.count = walk.count;
    if (!startAtBoundary) rotateRingToFace(ring.faces, ring.edges, walk.count);
    return true;
}

}  // namespace qelsubd
