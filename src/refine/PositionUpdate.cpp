// Moving control vertices; with logical ids at level 1 the host moves base
// vertices and the level-1 positions follow from them.
#include <algorithm>

#include "core/QelSubdImpl.h"
#include "refine/PointPasses.h"
#include "topology/ConnectivityBuild.h"

namespace qelsubd {

void QelSubdImpl::setVertexPositions(const float* source, int first, int count) {
    ExclusiveLockGuard guard(meshLock);
    // Without the first-step records there is no base mesh to start from.
    const bool logical = getUseLogicalIds() && getLevel() == 1 && !baseFaceOffsets.empty() &&
                         savedBasePositions.size() == static_cast<size_t>(baseVertexCount);
    if (logical) {
        // The update applies to the kept base positions; the level-1 mesh is
        // then derived from all of them again.
        positions.swap(savedBasePositions);
        copyPositions(source, first, count, baseVertexCount);
        savedBasePositions = positions;
        refineLogicalLevelOne();
    } else {
        copyPositions(source, first, count, static_cast<int>(positions.size()));
    }
    discardPositionCaches(true);
    discardUVCaches(true);
}

// A range reaching past `end` is cut there rather than written outside the
// array.
void QelSubdImpl::copyPositions(const float* source, int first, int count, int end) {
    if (first < 0 || first >= end) return;
    const int last = count < 0 ? end : std::min(end, first + count);
    for (int i = first; i < last; ++i) {
        const float* p = source + 3 * static_cast<size_t>(i - first);
        positions[i] = {p[0], p[1], p[2]};
    }
}

void QelSubdImpl::refineLogicalLevelOne() {
    const int baseFaces = static_cast<int>(baseFaceOffsets.size()) - 1;
    std::vector<int> baseCounts(static_cast<size_t>(std::max(baseFaces, 0)));
    for (int b = 0; b < baseFaces; ++b) baseCounts[b] = baseFaceOffsets[b + 1] - baseFaceOffsets[b];
    if (savedEdges.empty()) {
        std::vector<UVInfo> noUVInfos;
        std::vector<int> cornerEdgeList;
        EdgeLookup lookup;
        int seams = 0;
        bool withUVs = false;
        ConnectivityInput in;
        in.numVertices = baseVertexCount;
        in.numFaces = baseFaces;
        in.faceVertexCounts = baseCounts.data();
        in.faceOffsets = baseFaceOffsets.data();
        in.faceVertexIndices = baseFaceVertexIndices.data();
        buildConnectivity(in, {savedVertexInfos, noUVInfos, savedEdges, cornerEdgeList, lookup,
                               seams, withUVs});
    }
    zeroSums(savedVertexInfos);
    facePointBase = baseVertexCount;
    edgePointBase = baseVertexCount + baseFaces;
    positions.resize(static_cast<size_t>(edgePointBase) + savedEdges.size());

    PositionPassMesh base;
    base.numFaces = baseFaces;
    base.faceVertexCounts = baseCounts.data();
    base.faceOffsets = baseFaceOffsets.data();
    base.faceVertexIndices = baseFaceVertexIndices.data();
    base.edges = &savedEdges;
    base.vertexInfos = &savedVertexInfos;
    base.facePointBase = facePointBase;
    base.edgePointBase = edgePointBase;
    runFacePass(base, positions, true);
    runEdgePass(base, positions, true, isLinearInterpolation());
    if (!isLinearInterpolation()) {
        const bool hard = is3dBndHard();
        const int vertices = std::min(baseVertexCount, static_cast<int>(savedVertexInfos.size()));
        for (int i = 0; i < vertices; ++i) smoothVertex(savedVertexInfos[i], positions[i].data(), hard);
    }
    discardConnectivity(true);
    ensureTopology();
}

}  // namespace qelsubd
