// Dropping what is derived from the mesh once the mesh changes.
#include "core/QelSubdImpl.h"

namespace qelsubd {

void QelSubdImpl::discardPositionCaches(bool withLimits) {
    {
        ExclusiveLockGuard guard(quadrantPatchLock);
        quadrantPatchCache.clear();
    }
    {
        ExclusiveLockGuard guard(cellPatchLock);
        cellPatchCache.clear();
    }
    facePointCache.clear();
    edgePointCache.clear();
    if (!withLimits) return;
    std::vector<Float3>().swap(limitPositions);
    limitsBuilt.store(false, std::memory_order_release);
}

void QelSubdImpl::discardUVCaches(bool withLimits) {
    {
        ExclusiveLockGuard guard(quadrantUVPatchLock);
        quadrantUVPatchCache.clear();
    }
    {
        ExclusiveLockGuard guard(cellUVPatchLock);
        cellUVPatchCache.clear();
    }
    if (withLimits) limitsBuilt.store(false, std::memory_order_release);
}

// The storage is released, not only emptied: the next mesh is about four
// times larger and reallocates anyway.
void QelSubdImpl::discardConnectivity(bool withLimits) {
    std::vector<VertexInfo>().swap(vertexInfos);
    std::vector<UVInfo>().swap(uvInfos);
    std::vector<int>().swap(cornerEdges);
    std::vector<EdgeInfo>().swap(edges);
    edgeLookup.clear();
    discardPositionCaches(withLimits);
    discardUVCaches(withLimits);
    topologyBuilt.store(false, std::memory_order_release);
}

}  // namespace qelsubd
