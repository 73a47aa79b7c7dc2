// The one-time conversion that makes every face a quad for logical ids.
#include <mutex>

#include "core/QelSubdImpl.h"

namespace qelsubd {

void QelSubdImpl::ensureLogicalMesh() {
    if (!getUseLogicalIds() || !hasNonQuads.load(std::memory_order_acquire)) return;
    // The writer side first keeps evaluations out while the mesh changes
    // under them; meshLock always comes before buildMutex.
    ExclusiveLockGuard writer(meshLock);
    std::lock_guard<std::mutex> lock(buildMutex);
    if (!hasNonQuads.load(std::memory_order_acquire)) return;
    recordBaseFaces = true;
    subdivide(1);
    buildTopology();
    hasNonQuads.store(false, std::memory_order_release);
}

}  // namespace qelsubd
