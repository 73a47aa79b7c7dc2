#include "core/ParallelRelease.h"

#include "refine/ParallelArrays.h"

namespace qelsubd {

namespace {

// Only arrays that the allocator maps on their own are advised: the pages
// of smaller ones it may keep, and the next allocation would fault them in
// again.
template <class T>
void release(std::vector<T>& v) noexcept {
    try {
        releaseInParallel(v);
    } catch (...) {
        // No threads to spare: the pages go with the free below.
    }
    std::vector<T>().swap(v);
}

}  // namespace

void releaseMeshInParallel(MeshArrays& mesh) {
    release(mesh.positions);
    release(mesh.uvs);
    release(mesh.faceIds);
    release(mesh.faceVertexCounts);
    release(mesh.faceVertexIndices);
    release(mesh.faceUVIndices);
    release(mesh.faceOffsets);
}

void releaseTopologyInParallel(Topology& topology) {
    // Cleared before the records go, as Topology::release does.
    topology.topologyBuilt.store(false);
    release(topology.vertexInfos);
    release(topology.uvInfos);
    release(topology.cornerEdges);
    release(topology.edges);
    topology.release();
}

}  // namespace qelsubd
