// The serial passes' views of the current mesh and its connectivity.
#include "refine/PointPasses.h"

namespace qelsubd {

// Copies no arrays: the view points into `m` and `topology`, and is valid only while both live and
// the face arrays are not reallocated. The passes write their sums through vertexInfos straight
// into the topology.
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

// Same lifetime rule as positionPassOf, with corners indexed by texture point and a further base
// for the far sides of seams.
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

}  // namespace qelsubd
