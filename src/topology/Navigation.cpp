// Walking across the edges of a mesh, one step at a time.
#include "topology/Navigation.h"

#include "topology/MeshSpaces.h"

namespace qelsubd {

// Answers single edge crossings by building a short-lived view over the mesh and its connectivity
// for each call, and finds an edge's two ends straight from the corner lists. That second path
// needs current face offsets but no connectivity.
int getAdjacentFace(const MeshArrays& mesh, const Topology& topology, int face, int corner,
                    int& otherFace, int& otherCorner) {
    return PositionSpace(mesh, topology).adjacent(face, corner, otherFace, otherCorner);
}

int getAdjacentUVFace(const MeshArrays& mesh, const Topology& topology, int face, int corner,
                      int& otherFace, int& otherCorner) {
    return UVSpace(mesh, topology).adjacent(face, corner, otherFace, otherCorner);
}

void getCornerEdgeEnds(const MeshArrays& mesh, int face, int corner,
                       const std::vector<int>& cornerList, int& a, int& b) {
    const int n = mesh.faceVertexCounts[face];
    const int c = wrapCorner(corner, n);
    const int first = mesh.faceOffsets[face];
    a = cornerList[first + c];
    // The last corner's edge closes the face: with n = 4 and corner -1, c is 3 and b is read at
    // first + 0.
    b = cornerList[first + (c + 1) % n];
}

}  // namespace qelsubd
