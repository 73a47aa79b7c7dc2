// Boxes of faces with their one-ring.
#include "topology/FaceBoxes.h"

#include <algorithm>
#include <vector>

#include "topology/RingWalk.h"

namespace qelsubd {

namespace {

// Grows a box over the given faces and their one-ring, and separately tells which faces lie on a
// texture seam. The box path collects the corners of the listed faces, groups them by vertex,
// walks the fans of each vertex and merges the corner positions of the distinct faces reached. The
// seam test shares no state with it and reads only the boundary flags of the topology.
void extendByCorners(const MeshArrays& mesh, int face, Box& box) {
    const int offset = mesh.faceOffsets[face];
    for (int c = 0; c < mesh.faceVertexCounts[face]; ++c)
        box.extend(mesh.positions[mesh.faceVertexIndices[offset + c]]);
}

// An index outside the table, or a topology whose texture part is unusable, counts as no boundary.
bool isUVBoundaryCorner(const Topology& topology, int uv) {
    return topology.hasUVTopology && uv >= 0 && uv < static_cast<int>(topology.uvInfos.size()) &&
           topology.uvInfos[uv].isBoundary;
}

bool isMeshBoundaryCorner(const Topology& topology, int vertex) {
    return vertex >= 0 && vertex < static_cast<int>(topology.vertexInfos.size()) &&
           topology.vertexInfos[vertex].isBoundary;
}

struct FaceCorner {
    int vertex;
    int face;
    int corner;
};

// The faces around one vertex from the listed faces at it. A walk from a
// face that an earlier walk reached would find the same fan again; only
// a broken neighbourhood, whose walks stop short, needs more than one.
void walkFansOnce(const PositionSpace& space, const FaceCorner* first, const FaceCorner* last,
                  std::vector<int>& ring, std::vector<int>& aroundVertex) {
    aroundVertex.clear();
    for (const FaceCorner* c = first; c != last; ++c) {
        // The search needs aroundVertex sorted, so the list is sorted again after each walk,
        // before the next face is looked up.
        if (std::binary_search(aroundVertex.begin(), aroundVertex.end(), c->face)) continue;
        collectCornerFaces(space, c->face, c->corner, ring);
        aroundVertex.push_back(c->face);
        aroundVertex.insert(aroundVertex.end(), ring.begin(), ring.end());
        std::sort(aroundVertex.begin(), aroundVertex.end());
    }
}

}  // namespace

void boundFacesWithRings(const MeshArrays& mesh, const Topology& topology,
                         const std::vector<int>& faces, Box& box) {
    const PositionSpace space(mesh, topology);
    std::vector<int> reached;
    std::vector<FaceCorner> corners;
    for (int face : faces) {
        if (face < 0 || face >= mesh.faceCount()) continue;
        reached.push_back(face);
        for (int k = 0; k < mesh.faceVertexCounts[face]; ++k)
            corners.push_back({mesh.faceVertexIndices[mesh.faceOffsets[face] + k], face, k});
    }
    // Brings corners at the same vertex together: vertices 8, 3, 8 become 3, 8, 8, which the loop
    // below takes as the ranges [0, 1) and [1, 3).
    std::stable_sort(corners.begin(), corners.end(),
                     [](const FaceCorner& a, const FaceCorner& b) { return a.vertex < b.vertex; });
    std::vector<int> ring, aroundVertex;
    for (size_t first = 0; first < corners.size();) {
        size_t last = first;
        while (last < corners.size() && corners[last].vertex == corners[first].vertex) ++last;
        walkFansOnce(space, corners.data() + first, corners.data() + last, ring, aroundVertex);
        reached.insert(reached.end(), aroundVertex.begin(), aroundVertex.end());
        first = last;
    }
    // Neighbouring vertices reach the same faces, and unique drops only adjacent repeats, hence
    // the sort: 4, 2, 4 ends as 2, 4.
    std::sort(reached.begin(), reached.end());
    reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
    for (int face : reached) extendByCorners(mesh, face, box);
}

bool isSeamFace(const MeshArrays& mesh, const Topology& topology, int face) {
    const int offset = mesh.faceOffsets[face];
    bool onSeam = false;
    for (int c = 0; c < mesh.faceVertexCounts[face]; ++c) {
        // One corner on the mesh boundary rules the face out, even when an earlier corner was on a
        // seam.
        if (isMeshBoundaryCorner(topology, mesh.faceVertexIndices[offset + c])) return false;
        onSeam = onSeam || isUVBoundaryCorner(topology, mesh.faceUVIndices[offset + c]);
    }
    return onSeam;
}

}  // namespace qelsubd
