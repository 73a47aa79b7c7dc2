// Walking across the edges of a mesh.
#include "topology/Navigation.h"

namespace qelsubd {

int getAdjacentFace(const MeshArrays& mesh, const Topology& topology, int face, int corner,
                    int& otherFace, int& otherCorner) {
    const int c = wrapCorner(corner, mesh.faceVertexCounts[face]);
    const int e = topology.cornerEdges[mesh.faceOffsets[face] + c];
    if (e < 0) return e;
    const EdgeInfo& edge = topology.edges[e];
    if (edge.face0 == face) {
        otherFace = edge.face1;
        otherCorner = edge.corner1;
    } else {
        otherFace = edge.face0;
        otherCorner = edge.corner0;
    }
    return e;
}

int getAdjacentUVFace(const MeshArrays& mesh, const Topology& topology, int face, int corner,
                      int& otherFace, int& otherCorner) {
    const int e = getAdjacentFace(mesh, topology, face, corner, otherFace, otherCorner);
    if (e >= 0 && topology.edges[e].isUVBoundary) {
        otherFace = -1;
        otherCorner = -1;
    }
    return e;
}

void getCornerEdgeEnds(const MeshArrays& mesh, int face, int corner,
                       const std::vector<int>& cornerList, int& a, int& b) {
    const int n = mesh.faceVertexCounts[face];
    const int c = wrapCorner(corner, n);
    const int first = mesh.faceOffsets[face];
    a = cornerList[first + c];
    b = cornerList[first + (c + 1) % n];
}

}  // namespace qelsubd
