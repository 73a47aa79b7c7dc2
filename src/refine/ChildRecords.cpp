// Vertex and texture records of the child mesh from the parent's. An old
// point keeps its valence and marks: each parent edge at it becomes one
// half at it, as boundary (or seam) as the parent edge, and its corners
// see the halves of the edges they saw. A face point has one interior
// edge per corner of its face; an edge point has its two halves and one
// interior edge per side, and lies on the boundary with its edge.
#include "refine/ChildConnectivity.h"
#include "refine/ParallelArrays.h"

namespace qelsubd {

namespace {

VertexInfo copiedMarks(const VertexInfo& parent) {
    VertexInfo v{};
    v.valence = parent.valence;
    v.isBoundary = parent.isBoundary;
    v.isCorner = parent.isCorner;
    return v;
}

UVInfo copiedMarks(const UVInfo& parent) {
    UVInfo t{};
    t.valence = parent.valence;
    t.isBoundary = parent.isBoundary;
    t.isCorner = parent.isCorner;
    return t;
}

template <class Info>
Info newPoint(int valence, bool boundary) {
    Info info{};
    info.valence = valence;
    info.isBoundary = boundary ? 1 : 0;
    return info;
}

void deriveVertexRecords(const ParentLevel& p, std::vector<VertexInfo>& out) {
    const std::vector<VertexInfo>& old = p.topology.vertexInfos;
    const std::vector<EdgeInfo>& edges = p.topology.edges;
    const std::vector<int>& counts = p.mesh.faceVertexCounts;
    const std::size_t facePoints = static_cast<std::size_t>(p.bases.facePointBase);
    const std::size_t edgePoints = static_cast<std::size_t>(p.bases.edgePointBase);
    resizeFaultedInParallel(out, edgePoints + edges.size());
    parallelRange(out.size(), [&](std::size_t from, std::size_t to) {
        for (std::size_t v = from; v < to; ++v) {
            if (v < facePoints) {
                out[v] = copiedMarks(old[v]);
            } else if (v < edgePoints) {
                out[v] = newPoint<VertexInfo>(counts[v - facePoints], false);
            } else {
                const EdgeInfo& e = edges[v - edgePoints];
                out[v] = newPoint<VertexInfo>(e.face1 >= 0 ? 4 : 3, e.isBoundary != 0);
            }
        }
    });
}

// Without texture topology a hash build counts nothing in texture space.
void deriveUVRecords(const ParentLevel& p, std::vector<UVInfo>& out) {
    const PointBases& b = p.bases;
    const std::size_t total = static_cast<std::size_t>(b.uvSeamPointBase) +
                              static_cast<std::size_t>(p.topology.seamEdgeCount);
    resizeFaultedInParallel(out, total);
    if (!p.topology.hasUVTopology) return;
    const std::vector<UVInfo>& old = p.topology.uvInfos;
    const std::vector<EdgeInfo>& edges = p.topology.edges;
    const std::vector<int>& counts = p.mesh.faceVertexCounts;
    const std::size_t facePoints = static_cast<std::size_t>(b.uvFacePointBase);
    const std::size_t edgePoints = static_cast<std::size_t>(b.uvEdgePointBase);
    const std::size_t seamPoints = static_cast<std::size_t>(b.uvSeamPointBase);
    parallelRange(out.size(), [&](std::size_t from, std::size_t to) {
        for (std::size_t t = from; t < to; ++t) {
            if (t < facePoints) {
                out[t] = copiedMarks(old[t]);
            } else if (t < edgePoints) {
                out[t] = newPoint<UVInfo>(counts[t - facePoints], false);
            } else if (t < seamPoints) {
                // Across a seam the far side's halves and interior edge use
                // the seam point instead.
                const EdgeInfo& e = edges[t - edgePoints];
                const bool shared = e.face1 >= 0 && !e.isUVBoundary;
                out[t] = newPoint<UVInfo>(shared ? 4 : 3, e.isUVBoundary != 0);
            } else {
                out[t] = newPoint<UVInfo>(3, true);
            }
        }
    });
}

}  // namespace

void deriveChildRecords(const ParentLevel& parent, Topology& child) {
    std::vector<VertexInfo> vertices;
    deriveVertexRecords(parent, vertices);
    std::vector<UVInfo> uvs;
    if (parent.childUVRecords) deriveUVRecords(parent, uvs);
    child.vertexInfos.swap(vertices);
    child.uvInfos.swap(uvs);
}

}  // namespace qelsubd
