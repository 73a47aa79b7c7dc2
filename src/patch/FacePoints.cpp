// Face and edge points of one Catmull-Clark step, computed on demand.
// Position points are cached; an entry is inserted only when absent and
// always with its final value, so concurrent callers agree on it.
#include <cstddef>

#include "core/QelSubdImpl.h"

namespace qelsubd {

Float3 QelSubdImpl::computeFacePoint(int face) {
    const auto hit = facePointCache.find(face);
    if (hit != facePointCache.end()) return hit->second;
    if (face < 0 || static_cast<std::size_t>(face) >= faceVertexCounts.size()) return {};
    const int n = faceVertexCounts[face];
    if (n <= 0) return {};

    Float3 sum = {0.0f, 0.0f, 0.0f};
    const int* corners = &faceVertexIndices[faceOffsets[face]];
    for (int c = 0; c < n; ++c) {
        const Float3& p = positions[corners[c]];
        for (int i = 0; i < 3; ++i) sum[i] += p[i];
    }
    const float w = static_cast<float>(1.0 / n);
    for (int i = 0; i < 3; ++i) sum[i] *= w;
    facePointCache.emplace(face, sum);
    return sum;
}

// Texture coordinates are never cached: they are cheap and gathered only
// on a record miss. A corner without a valid coordinate gives (0, 0).
Float2 QelSubdImpl::computeFacePointUV(int face) const {
    if (face < 0 || static_cast<std::size_t>(face) >= faceVertexCounts.size()) return {};
    const int n = faceVertexCounts[face];
    if (n <= 0 || faceUVIndices.size() < faceVertexIndices.size()) return {};

    Float2 sum = {0.0f, 0.0f};
    const int* corners = &faceUVIndices[faceOffsets[face]];
    for (int c = 0; c < n; ++c) {
        const int t = corners[c];
        if (t < 0 || static_cast<std::size_t>(t) >= uvs.size()) return {};
        sum[0] += uvs[t][0];
        sum[1] += uvs[t][1];
    }
    const float w = static_cast<float>(1.0 / n);
    sum[0] *= w;
    sum[1] *= w;
    return sum;
}

// The operands come from the edge's record in a fixed order (face0, face1,
// vertexLo, vertexHi), not in the order a walk meets them, so that walks
// from either end of the edge compute the same single-precision value.
Float3 QelSubdImpl::computeEdgePoint(int edge) {
    const auto hit = edgePointCache.find(edge);
    if (hit != edgePointCache.end()) return hit->second;
    if (edge < 0 || static_cast<std::size_t>(edge) >= edges.size()) return {};

    const EdgeInfo& info = edges[edge];
    const Float3& a = positions[info.vertexLo];
    const Float3& b = positions[info.vertexHi];
    Float3 point;
    if (info.face1 < 0) {
        for (int i = 0; i < 3; ++i) point[i] = (a[i] + b[i]) * 0.5f;
    } else {
        const Float3 f0 = computeFacePoint(info.face0);
        const Float3 f1 = computeFacePoint(info.face1);
        for (int i = 0; i < 3; ++i) point[i] = (f0[i] + f1[i] + a[i] + b[i]) * 0.25f;
    }
    edgePointCache.emplace(edge, point);
    return point;
}

}  // namespace qelsubd
