// The new points of one refinement step, in the order face, edge, vertex.
#include "refine/LevelPoints.h"

#include <algorithm>

#include "refine/PointPasses.h"

namespace qelsubd {

PositionPassMesh positionPassOf(const MeshArrays& m, Topology& topology, const PointBases& bases) {
    PositionPassMesh mesh;
    mesh.numFaces = m.faceCount();
    mesh.faceVertexCounts = m.faceVertexCounts.data();
    mesh.faceOffsets = m.faceOffsets.data();
    mesh.faceVertexIndices = m.faceVertexIndices.data();
    mesh.edges = &topology.edges;
    mesh.vertexInfos = &topology.vertexInfos;
    mesh.facePointBase = bases.facePointBase;
    mesh.edgePointBase = bases.edgePointBase;
    return mesh;
}

UVPassMesh uvPassOf(const MeshArrays& m, Topology& topology, const PointBases& bases) {
    UVPassMesh mesh;
    mesh.numFaces = m.faceCount();
    mesh.faceVertexCounts = m.faceVertexCounts.data();
    mesh.faceOffsets = m.faceOffsets.data();
    mesh.faceUVIndices = m.faceUVIndices.data();
    mesh.edges = &topology.edges;
    mesh.uvInfos = &topology.uvInfos;
    mesh.uvFacePointBase = bases.uvFacePointBase;
    mesh.uvEdgePointBase = bases.uvEdgePointBase;
    mesh.uvSeamPointBase = bases.uvSeamPointBase;
    return mesh;
}

void refineLevelPoints(MeshArrays& mesh, Topology& topology, const PointBases& bases,
                       const RefineOptions& options) {
    // The records may come from an earlier build whose sums a limit
    // computation or a copied source left filled.
    zeroSums(topology.vertexInfos);
    zeroSums(topology.uvInfos);
    const PositionPassMesh positionPass = positionPassOf(mesh, topology, bases);
    runFacePass(positionPass, mesh.positions, true);
    if (topology.hasUVTopology) runFacePassUV(uvPassOf(mesh, topology, bases), mesh.uvs, true);
    runEdgePass(positionPass, mesh.positions, true, options.linear);
    if (topology.hasUVTopology) runEdgePassUV(uvPassOf(mesh, topology, bases), mesh.uvs, true);
    if (options.linear) return;
    const int oldVertices =
        std::min(bases.facePointBase, static_cast<int>(topology.vertexInfos.size()));
    for (int i = 0; i < oldVertices; ++i)
        smoothPoint(topology.vertexInfos[i], mesh.positions[i].data(), options.hardBoundary);
    if (!topology.hasUVTopology) return;
    const int oldUVs = std::min(bases.uvFacePointBase, static_cast<int>(topology.uvInfos.size()));
    for (int j = 0; j < oldUVs; ++j)
        smoothPoint(topology.uvInfos[j], mesh.uvs[j].data(), options.hardUVBoundary);
}

}  // namespace qelsubd
