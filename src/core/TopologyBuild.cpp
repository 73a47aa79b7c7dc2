// Connectivity of the current mesh, built lazily once per mesh state.
#include <algorithm>
#include <mutex>

#include "core/QelSubdImpl.h"
#include "topology/ConnectivityBuild.h"

namespace qelsubd {

void QelSubdImpl::ensureTopology() {
    if (topologyBuilt.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(buildMutex);
    buildTopology();
}

void QelSubdImpl::buildTopology() {
    if (topologyBuilt.load(std::memory_order_acquire)) return;
    ConnectivityInput in;
    in.numVertices = static_cast<int>(positions.size());
    in.numUVs = static_cast<int>(uvs.size());
    in.numFaces = static_cast<int>(faceVertexCounts.size());
    in.faceVertexCounts = faceVertexCounts.data();
    in.faceOffsets = faceOffsets.data();
    in.faceVertexIndices = faceVertexIndices.data();
    in.faceUVIndices = faceUVIndices.data();
    buildConnectivity(in, ConnectivityOutput{vertexInfos, uvInfos, edges, cornerEdges, edgeLookup,
                                             seamEdgeCount, hasUVTopology});
    const bool nonQuads = std::any_of(faceVertexCounts.begin(), faceVertexCounts.end(),
                                      [](int n) { return n != 4; });
    hasNonQuads.store(nonQuads, std::memory_order_release);
    hasUniformUVs = std::all_of(uvs.begin(), uvs.end(),
                                [this](const Float2& uv) { return uv == uvs.front(); });
    // Published last: a reader that sees the flag sees finished records.
    // Without edges (no faces) the mesh is looked at again next time.
    topologyBuilt.store(!edges.empty(), std::memory_order_release);
}

int QelSubdImpl::addCornerEdge(int face, int corner, int va, int vb, int ta, int tb) {
    return addConnectivityEdge(ConnectivityOutput{vertexInfos, uvInfos, edges, cornerEdges,
                                                  edgeLookup, seamEdgeCount, hasUVTopology},
                               face, corner, va, vb, ta, tb);
}

}  // namespace qelsubd
