// Edge pass: edge points and the neighbour sums of the edge ends. The sums
// read the old positions, so this runs before the vertex pass.
#include "refine/PointPasses.h"
#include "refine/SubdivisionRules.h"

namespace qelsubd {

namespace {

template <typename Point>
void add(float* sum, const Point& p) {
    for (size_t k = 0; k < p.size(); ++k) sum[k] += p[k];
}

}  // namespace

void runEdgePass(const PositionPassMesh& mesh, std::vector<Float3>& positions, bool writePoints,
                 bool linear) {
    std::vector<VertexInfo>& records = *mesh.vertexInfos;
    const std::vector<EdgeInfo>& edges = *mesh.edges;
    for (size_t e = 0; e < edges.size(); ++e) {
        const EdgeInfo& edge = edges[e];
        const Float3 a = positions[edge.vertexLo];
        const Float3 b = positions[edge.vertexHi];
        if (writePoints) {
            positions[mesh.edgePointBase + e] =
                edge.isBoundary || linear
                    ? edgeMidpointRule(a, b)
                    : edgePointRule(a, b, positions[mesh.facePointBase + edge.face0],
                                    positions[mesh.facePointBase + edge.face1]);
        }
        // A boundary vertex sums only its neighbours along the boundary.
        VertexInfo& lo = records[edge.vertexLo];
        VertexInfo& hi = records[edge.vertexHi];
        if (edge.isBoundary || !lo.isBoundary) add(lo.edgeSum, b);
        if (edge.isBoundary || !hi.isBoundary) add(hi.edgeSum, a);
    }
}

void runEdgePassUV(const UVPassMesh& mesh, std::vector<Float2>& uvs, bool writePoints) {
    std::vector<UVInfo>& records = *mesh.uvInfos;
    const std::vector<EdgeInfo>& edges = *mesh.edges;
    for (size_t e = 0; e < edges.size(); ++e) {
        const EdgeInfo& edge = edges[e];
        const bool seam = edge.isUVBoundary && edge.face1 != -1;
        const Float2 lo0 = uvs[edge.uvLo0];
        const Float2 hi0 = uvs[edge.uvHi0];
        if (writePoints) {
            // Texture space ignores linear mode: interior edge points stay
            // four-point averages.
            uvs[mesh.uvEdgePointBase + e] =
                edge.isUVBoundary ? edgeMidpointRule(lo0, hi0)
                                  : edgePointRule(lo0, hi0, uvs[mesh.uvFacePointBase + edge.face0],
                                                  uvs[mesh.uvFacePointBase + edge.face1]);
            if (seam) {
                uvs[mesh.uvSeamPointBase + edge.seamIndex] =
                    edgeMidpointRule(uvs[edge.uvLo1], uvs[edge.uvHi1]);
            }
        }
        UVInfo& recLo0 = records[edge.uvLo0];
        UVInfo& recHi0 = records[edge.uvHi0];
        if (edge.isUVBoundary || !recLo0.isBoundary) add(recLo0.edgeSum, hi0);
        if (edge.isUVBoundary || !recHi0.isBoundary) add(recHi0.edgeSum, lo0);
        if (seam) {
            // The far side of a seam is a boundary of its own.
            add(records[edge.uvLo1].edgeSum, uvs[edge.uvHi1]);
            add(records[edge.uvHi1].edgeSum, uvs[edge.uvLo1]);
        }
    }
}

}  // namespace qelsubd
