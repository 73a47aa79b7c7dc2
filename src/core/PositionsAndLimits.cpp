// Position updates and limit positions: the operations that move the mesh
// or derive points from it, and what they drop.
#include <algorithm>
#include <mutex>

#include "core/QelSubdImpl.h"
#include "refine/Refinement.h"
#include "topology/TopologyBuild.h"

namespace qelsubd {

namespace {

// The count of a range cut at `end`, in wide arithmetic so that a count near
// INT_MAX does not overflow first + count; negative counts run to the end.
int countWithin(int first, int count, int end) {
    if (count < 0) return count;
    const long long room = static_cast<long long>(end) - first;
    return count > room ? static_cast<int>(std::max(room, 0LL)) : count;
}

}  // namespace

// With logical ids at level 1 the host moves base vertices and the level-1
// positions follow from them.
void QelSubdImpl::setVertexPositions(const float* source, int first, int count) {
    ExclusiveLockGuard guard(meshLock);
    LevelOneBase& base = levelOneBase;
    const int baseVertexCount = firstStep.baseVertexCount;
    // Without the first-step records there is no base mesh to start from,
    // and the current mesh must be their one step: the stored level is only
    // a number the host sets.
    // A rejoined level-1 mesh no longer has the layout of one plain step.
    const bool logical = getUseLogicalIds() && getLevel() == 1 && refinedDepth == 1 &&
                         idsDepth == 0 && !firstStep.baseFaceOffsets.empty() &&
                         base.savedBasePositions.size() == static_cast<size_t>(baseVertexCount);
    if (logical) {
        // The update applies to the kept base positions; the level-1 mesh is
        // then derived from all of them again.
        mesh.positions.swap(base.savedBasePositions);
        const int callerEnd = callerIds.splits() ? callerIds.vertexCount : baseVertexCount;
        copyPositions(mesh.positions, source, first, countWithin(first, count, callerEnd),
                      callerEnd);
        followOrigins(mesh.positions);
        base.savedBasePositions = mesh.positions;
        refineLogicalLevelOne(refinableMesh(), refineOptions());
        ensureTopology();
    } else {
        const int end =
            showsCallerIds() ? callerIds.vertexCount : static_cast<int>(mesh.positions.size());
        copyPositions(mesh.positions, source, first, countWithin(first, count, end), end);
        if (showsCallerIds()) followOrigins(mesh.positions);
    }
    discardMovedPoints();
}

// The reader side of meshLock keeps a position update from emptying the
// limits between their build and the lookup; the logical refinement takes
// the writer side and so comes first.
const float* QelSubdImpl::getLimitPosition(unsigned vertex) {
    ensureLogicalMesh();
    SharedLockGuard guard(meshLock);
    ensureTopology();
    // The corner option is read at every call: the limits follow it.
    const bool hard = is3dBndHard();
    if (!limitsBuilt.load() || limitsHard.load() != hard) {
        std::lock_guard<std::mutex> lock(buildMutex);
        if (!limitsBuilt.load(std::memory_order_relaxed) || limitsHard.load() != hard) {
            buildTopologyAndSlots();
            computeLimitPositions(mesh, topology, hard, creases, limitPositions);
            limitsHard.store(hard);
            limitsBuilt.store(true);
        }
    }
    const size_t count =
        showsCallerIds() ? static_cast<size_t>(callerIds.vertexCount) : limitPositions.size();
    if (vertex >= count) return nullptr;
    return limitPositions[vertex].data();
}

}  // namespace qelsubd
