// A refined repaired mesh made one mesh again: its copies rejoined, repaired
// anew as a stored mesh is, with the refined creases carried over.
#include "core/RejoinedRefinement.h"

#include <algorithm>
#include <utility>

#include "core/CallerCreases.h"
#include "topology/RejoinedCopies.h"

namespace qelsubd {

namespace {

Creases rejoinedCreases(const Creases& working, const std::vector<int>& target) {
    Creases joined;
    joined.holes = working.holes;
    std::vector<SharpEdge> edges;
    for (const SharpEdge& e : working.edges) {
        const int a = target[e.lo];
        const int b = target[e.hi];
        edges.push_back({std::min(a, b), std::max(a, b), e.sharpness});
    }
    joined.setEdges(edges);
    std::vector<SharpVertex> vertices;
    for (const SharpVertex& v : working.vertices)
        vertices.push_back({target[v.vertex], v.sharpness});
    joined.setVertices(vertices);
    return joined;
}

// Every edge of `joined` is a side of a rejoined face; one that is not would
// only come from a fault, and is left out rather than losing the rest.
std::vector<SharpEdge> workingEdgesOf(const CallerIds& ids, const MeshArrays& mesh,
                                      std::vector<SharpEdge> joined) {
    std::vector<SharpEdge> working;
    for (;;) {
        const int missing = workingSharpEdges(ids, mesh, joined, working);
        if (missing < 0) return working;
        joined.erase(joined.begin() + missing);
    }
}

}  // namespace

CallerIds repairRefinedMesh(MeshArrays& mesh, Creases& creases, Topology& topology) {
    topology.release();
    CallerIds ids;
    makeWorkingMesh(mesh, topology, ids);
    Creases working;
    working.holes = creases.holes;
    if (!creases.edges.empty()) working.setEdges(workingEdgesOf(ids, mesh, creases.edges));
    if (!creases.vertices.empty()) working.setVertices(workingSharpVertices(ids, creases.vertices));
    if (ids.splits()) addRepairSharpness(ids, mesh, working);
    working.markCreasedFaces(mesh);
    // Built again with the record slots when first needed.
    topology.release();
    std::swap(creases, working);
    return ids;
}

CallerIds rejoinRefinedCopies(const RejoinedStep& step, MeshArrays& mesh, Creases& creases,
                              Topology& topology) {
    const RejoinMap map = rejoinMap(step.parentIds, step.parentFaces, step.parentEdges);
    creases = rejoinedCreases(creases, map.target);
    applyRejoin(mesh, map);
    return repairRefinedMesh(mesh, creases, topology);
}

}  // namespace qelsubd
