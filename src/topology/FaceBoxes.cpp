// Boxes of faces with their one-ring.
#include "topology/FaceBoxes.h"

#include <vector>

#include "topology/RingWalk.h"

namespace qelsubd {

namespace {

void extendByCorners(const MeshArrays& mesh, int face, Box& box) {
    const int offset = mesh.faceOffsets[face];
    for (int c = 0; c < mesh.faceVertexCounts[face]; ++c)
        box.extend(mesh.positions[mesh.faceVertexIndices[offset + c]]);
}

// Without texture topology, or for an index outside uvInfos, the corner counts as no seam.
bool isUVBoundaryCorner(const Topology& topology, int uv) {
    return topology.hasUVTopology && uv >= 0 && uv < static_cast<int>(topology.uvInfos.size()) &&
           topology.uvInfos[uv].isBoundary;
}

bool isMeshBoundaryCorner(const Topology& topology, int vertex) {
    return vertex >= 0 && vertex < static_cast<int>(topology.vertexInfos.size()) &&
           topology.vertexInfos[vertex].isBoundary;
}

}  // namespace

void boundFaceWithRing(const MeshArrays& mesh, const Topology& topology, int face, Box& box) {
    if (face < 0 || face >= mesh.faceCount()) return;
    if (mesh.faceVertexCounts[face] <= 0) return;
    const PositionSpace space(mesh, topology);
    // Gathered apart from the caller's box, whose old extent is replaced at the end, not merged;
    // the early returns above leave it untouched.
    Box faceBox;
    extendByCorners(mesh, face, faceBox);
    std::vector<int> ring;
    for (int k = 0; k < mesh.faceVertexCounts[face]; ++k) {
        collectCornerFaces(space, face, k, ring);
        // A neighbour may turn up at several corners; extending by the same points again changes
        // nothing, so repeats need no filtering.
        for (int other : ring)
            if (other != face) extendByCorners(mesh, other, faceBox);
    }
    box = faceBox;
}

// Needs an existing face, as the index is not checked here.
bool isSeamFace(const MeshArrays& mesh, const Topology& topology, int face) {
    const int offset = mesh.faceOffsets[face];
    bool onSeam = false;
    for (int c = 0; c < mesh.faceVertexCounts[face]; ++c) {
        // A mesh boundary at any corner overrules a seam, so the loop cannot stop at the first
        // seam corner: seam at corner 0, boundary at corner 3 gives false.
        if (isMeshBoundaryCorner(topology, mesh.faceVertexIndices[offset + c])) return false;
        onSeam = onSeam || isUVBoundaryCorner(topology, mesh.faceUVIndices[offset + c]);
    }
    return onSeam;
}

}  // namespace qelsubd
