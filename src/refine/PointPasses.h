// The face, edge and vertex passes of one Catmull-Clark step, over any face
// list with its connectivity: the current mesh, or the base mesh kept for
// position updates of a logical level-1 mesh.
#ifndef QELSUBD_REFINE_POINT_PASSES_H
#define QELSUBD_REFINE_POINT_PASSES_H

#include <vector>

#include "base/PointTypes.h"
#include "topology/MeshArrays.h"
#include "topology/TopologyTypes.h"

namespace qelsubd {

/// Where one step puts its new points: face points, then edge points, then
/// (texture coordinates) the far sides of seams, after the old points.
struct PointBases {
    int facePointBase = 0;
    int uvFacePointBase = 0;
    int edgePointBase = 0;
    int uvEdgePointBase = 0;
    int uvSeamPointBase = 0;
};

/// Faces, edges and vertex records that the position passes run over, and
/// where the new points go.
struct PositionPassMesh {
    int numFaces = 0;
    const int* faceVertexCounts = nullptr;
    const int* faceOffsets = nullptr;
    const int* faceVertexIndices = nullptr;
    const std::vector<EdgeInfo>* edges = nullptr;
    std::vector<VertexInfo>* vertexInfos = nullptr;
    int facePointBase = 0;
    int edgePointBase = 0;
};

/// The same for texture coordinates of the current mesh.
struct UVPassMesh {
    int numFaces = 0;
    const int* faceVertexCounts = nullptr;
    const int* faceOffsets = nullptr;
    const int* faceUVIndices = nullptr;
    const std::vector<EdgeInfo>* edges = nullptr;
    std::vector<UVInfo>* uvInfos = nullptr;
    int uvFacePointBase = 0;
    int uvEdgePointBase = 0;
    int uvSeamPointBase = 0;
};

/// Face centroids into faceSum of every corner's record; with writePoints
/// also stored at facePointBase + f.
void runFacePass(const PositionPassMesh& mesh, std::vector<Float3>& positions, bool writePoints);
void runFacePassUV(const UVPassMesh& mesh, std::vector<Float2>& uvs, bool writePoints);

/// Neighbour sums into edgeSum; with writePoints also the edge points,
/// which read the face points that the face pass stored.
void runEdgePass(const PositionPassMesh& mesh, std::vector<Float3>& positions, bool writePoints,
                 bool linear);
void runEdgePassUV(const UVPassMesh& mesh, std::vector<Float2>& uvs, bool writePoints);

/// Vertex rule on one point from its record's sums.
void smoothPoint(const VertexInfo& record, float* position, bool hard);
void smoothPoint(const UVInfo& record, float* uv, bool hard);

/// The passes over a mesh and its connectivity, with the bases of the step.
PositionPassMesh positionPassOf(const MeshArrays& mesh, Topology& topology,
                                const PointBases& bases);
UVPassMesh uvPassOf(const MeshArrays& mesh, Topology& topology, const PointBases& bases);

void zeroSums(std::vector<VertexInfo>& records);
void zeroSums(std::vector<UVInfo>& records);

}  // namespace qelsubd

#endif
