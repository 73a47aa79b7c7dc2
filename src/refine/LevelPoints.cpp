// The new points of one refinement step, in the order face, edge, vertex.
#include <algorithm>

#include "core/QelSubdImpl.h"
#include "refine/PointPasses.h"

namespace qelsubd {

PositionPassMesh currentPositionPass(QelSubdImpl& m) {
    PositionPassMesh mesh;
    mesh.numFaces = static_cast<int>(m.faceVertexCounts.size());
    mesh.faceVertexCounts = m.faceVertexCounts.data();
    mesh.faceOffsets = m.faceOffsets.data();
    mesh.faceVertexIndices = m.faceVertexIndices.data();
    mesh.edges = &m.edges;
    mesh.vertexInfos = &m.vertexInfos;
    mesh.facePointBase = m.facePointBase;
    mesh.edgePointBase = m.edgePointBase;
    return mesh;
}

UVPassMesh currentUVPass(QelSubdImpl& m) {
    UVPassMesh mesh;
    mesh.numFaces = static_cast<int>(m.faceVertexCounts.size());
    mesh.faceVertexCounts = m.faceVertexCounts.data();
    mesh.faceOffsets = m.faceOffsets.data();
    mesh.faceUVIndices = m.faceUVIndices.data();
    mesh.edges = &m.edges;
    mesh.uvInfos = &m.uvInfos;
    mesh.uvFacePointBase = m.uvFacePointBase;
    mesh.uvEdgePointBase = m.uvEdgePointBase;
    mesh.uvSeamPointBase = m.uvSeamPointBase;
    return mesh;
}

void QelSubdImpl::refineLevelPoints() {
    // The records may come from an earlier build whose sums a limit
    // computation or a copied source left filled.
    zeroSums(vertexInfos);
    zeroSums(uvInfos);
    if (hasUVTopology) {
        computeFacePointsUV(true);
        computeEdgePointsUV(true);
    } else {
        computeFacePoints(true);
        computeEdgePoints(true);
    }
    if (isLinearInterpolation()) return;
    const bool hard = is3dBndHard();
    const int oldVertices = std::min(facePointBase, static_cast<int>(vertexInfos.size()));
    for (int i = 0; i < oldVertices; ++i) smoothVertex(vertexInfos[i], positions[i].data(), hard);
    if (!hasUVTopology) return;
    const bool uvHard = isUVBndHard();
    const int oldUVs = std::min(uvFacePointBase, static_cast<int>(uvInfos.size()));
    for (int j = 0; j < oldUVs; ++j) smoothUV(uvInfos[j], uvs[j].data(), uvHard);
}

}  // namespace qelsubd
