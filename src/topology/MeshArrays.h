// The stored control mesh: points, per-face lists and per-corner lists.
#ifndef QELSUBD_TOPOLOGY_MESH_ARRAYS_H
#define QELSUBD_TOPOLOGY_MESH_ARRAYS_H

#include <vector>

#include "base/CopyPolicy.h"
#include "base/PointTypes.h"

namespace qelsubd {

/// The current mesh. Refinement replaces it; old vertices keep their indices.
struct MeshArrays {
    std::vector<Float3> positions;
    std::vector<Float2> uvs;
    std::vector<int> faceIds;
    std::vector<int> faceVertexCounts;
    std::vector<int> faceVertexIndices;  // one per corner, faces in order
    std::vector<int> faceUVIndices;      // parallel to faceVertexIndices
    std::vector<int> faceOffsets;        // first corner of each face
    CopiedAtomic<bool> hasNonQuads{false};

    int faceCount() const { return static_cast<int>(faceVertexCounts.size()); }
    /// faceOffsets as prefix sums of faceVertexCounts, and hasNonQuads.
    void rebuildFaceOffsets();
    /// Exchanges every list, not the flag.
    void swapLists(MeshArrays& other);
};

/// -1 is the last corner; larger indices wrap around.
inline int wrapCorner(int corner, int size) {
    const int c = corner % size;
    return c < 0 ? c + size : c;
}

}  // namespace qelsubd

#endif
