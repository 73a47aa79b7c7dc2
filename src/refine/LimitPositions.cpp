// Limit positions of the control vertices, all at once on first request.
#include <algorithm>
#include <mutex>

#include "core/QelSubdImpl.h"
#include "refine/PointPasses.h"
#include "refine/ValenceWeights.h"

namespace qelsubd {

namespace {

Float3 limitOf(const VertexInfo& record, const Float3& v) {
    if (record.isCorner) return v;
    Float3 limit;
    if (record.isBoundary) {
        // Limit of the cubic B-spline boundary curve: (e1 + 4 v + e2) / 6.
        const float sixth = static_cast<float>(1.0 / 6.0);
        for (int k = 0; k < 3; ++k) limit[k] = (v[k] * 4.0f + record.edgeSum[k]) * sixth;
        return limit;
    }
    // A vertex that no face uses is its own limit.
    if (record.valence < 2) return v;
    ValenceWeights scratch;
    const ValenceWeights& w = getValenceWeights(record.valence, scratch);
    const float w2 = static_cast<float>(w.w2);
    const float w3 = static_cast<float>(w.w3);
    const float w4 = static_cast<float>(w.w4);
    for (int k = 0; k < 3; ++k)
        limit[k] = (w2 * v[k] + w3 * record.edgeSum[k]) + w4 * record.faceSum[k];
    return limit;
}

}  // namespace

// Positions only: texture sums play no part in the limit, and leaving them
// alone keeps them from feeding a later refinement step.
void QelSubdImpl::computeLimitPositions() {
    zeroSums(vertexInfos);
    computeFacePoints(false);
    computeEdgePoints(false);
    limitPositions = positions;
    const size_t recorded = std::min(limitPositions.size(), vertexInfos.size());
    for (size_t i = 0; i < recorded; ++i)
        limitPositions[i] = limitOf(vertexInfos[i], limitPositions[i]);
}

const float* QelSubdImpl::getLimitPosition(unsigned vertex) {
    ensureTopology();
    ensureLogicalMesh();
    if (!limitsBuilt.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(buildMutex);
        if (!limitsBuilt.load(std::memory_order_relaxed)) {
            if (!topologyBuilt.load(std::memory_order_relaxed)) buildTopology();
            computeLimitPositions();
            limitsBuilt.store(true, std::memory_order_release);
        }
    }
    if (vertex >= limitPositions.size()) return nullptr;
    return limitPositions[vertex].data();
}

}  // namespace qelsubd
