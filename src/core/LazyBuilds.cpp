// Derived data built on first need: the connectivity of the current mesh
// and the one-time conversion that makes every face a quad for logical ids.
#include <mutex>

#include "core/QelSubdImpl.h"
#include "topology/TopologyBuild.h"

namespace qelsubd {

void QelSubdImpl::ensureTopology() {
    if (topology.topologyBuilt.load()) return;
    std::lock_guard<std::mutex> lock(buildMutex);
    buildTopologyAndSlots();
}

// The slots come with the topology, so that no evaluation finds the slot
// array of another mesh or faults its pages in while others wait.
void QelSubdImpl::buildTopologyAndSlots() {
    if (topology.topologyBuilt.load()) return;
    records.resize(mesh.faceCount());
    buildTopology(mesh, topology);
}

void QelSubdImpl::ensureLogicalMesh() {
    if (!getUseLogicalIds() || !mesh.hasNonQuads.load()) return;
    // The writer side first keeps evaluations out while the mesh changes
    // under them; meshLock always comes before buildMutex.
    ExclusiveLockGuard writer(meshLock);
    std::lock_guard<std::mutex> lock(buildMutex);
    if (!mesh.hasNonQuads.load()) return;
    RefineOptions options = refineOptions();
    options.recordBaseFaces = true;
    // Refused only for a mesh whose refinement no int counts: it then keeps
    // its non-quad faces, which evaluation refuses.
    if (!refineBy(1, options)) return;
    buildTopologyAndSlots();
}

}  // namespace qelsubd
