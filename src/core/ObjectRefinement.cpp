// Refinement of the whole object: checked first, carried out on a copy of
// the mesh and swapped in, and continued by later calls as one refinement
// of the whole depth.
#include <algorithm>
#include <utility>

#include "base/LevelRange.h"
#include "core/CellOrder.h"
#include "core/ParallelRelease.h"
#include "core/QelSubdImpl.h"
#include "core/RejoinedRefinement.h"
#include "refine/LevelPoints.h"
#include "refine/Refinement.h"
#include "topology/RejoinedCopies.h"
#include "topology/TopologyBuild.h"

namespace qelsubd {

namespace {

// The refinement of a manifold mesh is manifold but for the quads of a face
// of one or two corners, which meet themselves: all sides of such a face
// are one edge, whose edge point they name twice.
bool refinesIntoNonManifold(const MeshArrays& mesh) {
    return std::any_of(mesh.faceVertexCounts.begin(), mesh.faceVertexCounts.end(),
                       [](int n) { return n < 3; });
}

}  // namespace

void QelSubdImpl::subdivide(int steps) { refineBy(steps, refineOptions(), true); }

// The data refine first: when they fail the object is as it was.
bool QelSubdImpl::refineBy(int steps, RefineOptions options, bool rejoin) {
    std::vector<std::vector<std::vector<Float3>>> refined;
    if (!refineVertexData(steps, options, rejoin, refined)) return false;
    if (!refineMeshBy(steps, options, rejoin)) return false;
    if (steps > 0)
        for (std::size_t id = 0; id < refined.size(); ++id) vertexData[id].blocks.swap(refined[id]);
    return true;
}

bool QelSubdImpl::refineMeshBy(int steps, RefineOptions options, bool rejoin) {
    const int depth = refinedDepth;
    if (steps < 0 || steps > kMaxCellLevel - depth || !refinedCountsFit(mesh, steps)) return false;
    if (steps == 0) {
        setLevel(depth);
        return true;
    }
    const bool bySubdivide = rejoin;
    rejoin = rejoin && idsDepth == depth && rejoinsCopies(callerIds);
    // Every refined mesh is repaired as a build of its text is, the logical
    // refinement's too: a copy takes it as its base mesh.
    const bool repairsAnew = !rejoin && refinesIntoNonManifold(mesh);
    if ((rejoin || repairsAnew) && steps > 1) {
        // Each step starts from the working form of the mesh the one before
        // made, whose repairs are found anew.
        for (int step = 0; step < steps; ++step) refineMeshBy(1, options, true);
        return true;
    }
    // Only the object's first step starts from the base mesh.
    const bool fromBase = depth == 0;
    const bool recordsNow = options.recordBaseFaces && fromBase;
    options.recordBaseFaces = recordsNow;
    const bool allQuads = std::all_of(mesh.faceVertexCounts.begin(), mesh.faceVertexCounts.end(),
                                      [](int n) { return n == 4; });

    MeshArrays next = mesh;
    Creases nextCreases = creases;
    FirstStepRecords nextRecords;
    LevelOneBase nextBase;
    Topology scratch;
    std::vector<EdgeInfo> parentEdges;
    CallerIds nextIds;
    const int parentFaces = mesh.faceCount();
    // Texture space found unusable once stays so for the refined meshes,
    // whose indices may all be in range again.
    scratch.hasUVTopology = topology.hasUVTopology;
    try {
        if (cellsInGridOrder) {
            toQuadtreeOrder(next, depth);
            reorderHoles(nextCreases, next.faceCount(),
                         [depth](MeshArrays& tags) { toQuadtreeOrder(tags, depth); });
        } else {
            // The copy has the connectivity of the current mesh: its first
            // step takes it rather than building it again.
            std::swap(topology, scratch);
        }
        if (rejoin) {
            buildTopology(next, scratch);
            parentEdges = scratch.edges;
        }
        subdivideMesh({next, scratch, nextRecords, nextBase, &nextCreases}, options, steps);
        if (!fromBase && options.gridCellOrder) {
            // The call ordered its steps inside each cell it started from;
            // grid order runs over each base quad, and a base face of other
            // corners keeps the order the steps write.
            toQuadtreeOrder(next, steps);
            reorderHoles(nextCreases, next.faceCount(),
                         [steps](MeshArrays& tags) { toQuadtreeOrder(tags, steps); });
            if (cellsInGridOrder) {
                const int level = depth + steps;
                reorderGridCells(next, level);
                reorderHoles(nextCreases, next.faceCount(),
                             [level](MeshArrays& tags) { reorderGridCells(tags, level); });
            }
        }
        nextCreases.markCreasedFaces(next);
        if (rejoin)
            nextIds = rejoinRefinedCopies({callerIds, parentEdges, parentFaces}, next, nextCreases,
                                          scratch);
        else if (repairsAnew)
            nextIds = repairRefinedMesh(next, nextCreases, scratch);
    } catch (...) {
        // The connectivity may have gone into the attempt, and the caches
        // of the unchanged mesh are rebuilt with it.
        discardPositionCaches(false);
        throw;
    }

    mesh.swapLists(next);
    std::swap(creases, nextCreases);
    if (recordsNow) {
        std::swap(firstStep, nextRecords);
        recordBaseFaces = true;
    }
    std::swap(levelOneBase.get(), nextBase);
    discardConnectivity(true);
    // Released by the refinement, with what its builds found.
    std::swap(topology, scratch);
    refinedDepth = depth + steps;
    if (fromBase) cellsInGridOrder = options.gridCellOrder && allQuads;
    if (rejoin || repairsAnew) {
        std::swap(callerIds, nextIds);
        idsDepth = refinedDepth;
    } else if (bySubdivide) {
        unrepairedDepth = refinedDepth;
    }
    refreshHardCorners();
    setLevel(refinedDepth);
    // Published last: the unlocked calls that wait out the logical
    // refinement see the flag and then the whole refined state.
    mesh.hasNonQuads.store(next.hasNonQuads.load());
    releaseMeshInParallel(next);
    return true;
}

}  // namespace qelsubd
