// Derived data built on first need: the connectivity of the current mesh
// and the one-time conversion that makes every face a quad for logical ids.
#include <mutex>

#include "core/QelSubdImpl.h"
#include "topology/TopologyBuild.h"

namespace qelsubd {

void QelSubdImpl::ensureTopology() {
    if (topology.topologyBuilt.load()) return;
    std::lock_guard<std::mutex> lock(buildMutex);
    buildTopology(mesh, topology);
}

void QelSubdImpl::ensureLogicalMesh() {
    if (!getUseLogicalIds() || !mesh.hasNonQuads.load()) return;
    // The writer side first keeps evaluations out while the mesh changes
    // under them; meshLock always comes before buildMutex.
    ExclusiveLockGuard writer(meshLock);
    std::lock_guard<std::mutex> lock(buildMutex);
    if (!mesh.hasNonQuads.load()) return;
    recordBaseFaces = true;
    subdivide(1);
    buildTopology(mesh, topology);
    mesh.hasNonQuads.store(false);
}

}  // namespace qelsubd
