// Face and edge points of one Catmull-Clark step, computed on demand.
// Position points are cached; an entry is inserted only when absent and
// always with its final value, so concurrent callers agree on it.
#include <cstddef>

#include "gather/Gathering.h"
#include "refine/SubdivisionRules.h"

namespace qelsubd {

Float3 computeFacePoint(const GatherMesh& g, int face) {
    PointCache& cache = g.pointCaches.facePointCache;
    const auto hit = cache.find(face);
    if (hit != cache.end()) return hit->second;
    const MeshArrays& mesh = g.mesh;
    if (face < 0 || face >= mesh.faceCount()) return {};
    const int n = mesh.faceVertexCounts[face];
    if (n <= 0) return {};
    const int* corners = &mesh.faceVertexIndices[mesh.faceOffsets[face]];
    const Float3 point =
        facePointRule<3>(n, [&](int c) -> const Float3& { return mesh.positions[corners[c]]; });
    cache.emplace(face, point);
    return point;
}

// Texture coordinates are never cached: they are cheap and gathered only
// on a record miss.
Float2 computeFacePointUV(const MeshArrays& mesh, int face) {
    if (face < 0 || face >= mesh.faceCount()) return {};
    const int n = mesh.faceVertexCounts[face];
    if (n <= 0 || mesh.faceUVIndices.size() < mesh.faceVertexIndices.size()) return {};
    const int* corners = &mesh.faceUVIndices[mesh.faceOffsets[face]];
    for (int c = 0; c < n; ++c) {
        const int t = corners[c];
        if (t < 0 || static_cast<std::size_t>(t) >= mesh.uvs.size()) return {};
    }
    return facePointRule<2>(n, [&](int c) -> const Float2& { return mesh.uvs[corners[c]]; });
}

// The operands come from the edge's record (vertexLo, vertexHi, face0,
// face1), not in the order a walk meets them, so that walks from either end
// of the edge, and refinement, compute the same single-precision value.
Float3 computeEdgePoint(const GatherMesh& g, int edge) {
    PointCache& cache = g.pointCaches.edgePointCache;
    const auto hit = cache.find(edge);
    if (hit != cache.end()) return hit->second;
    if (edge < 0 || static_cast<std::size_t>(edge) >= g.topology.edges.size()) return {};

    const EdgeInfo& info = g.topology.edges[edge];
    const Float3& a = g.mesh.positions[info.vertexLo];
    const Float3& b = g.mesh.positions[info.vertexHi];
    const Float3 point = info.face1 < 0 ? edgeMidpointRule(a, b)
                                        : edgePointRule(a, b, computeFacePoint(g, info.face0),
                                                        computeFacePoint(g, info.face1));
    cache.emplace(edge, point);
    return point;
}

}  // namespace qelsubd
