// Offsets of the per-corner lists.
#include "topology/MeshArrays.h"

#include <cstddef>

namespace qelsubd {

// Turns per-face corner counts into start positions within the per-corner lists, and exchanges two
// meshes' lists by swapping vector storage, so no element is copied.
void MeshArrays::rebuildFaceOffsets() {
    faceOffsets.resize(faceVertexCounts.size());
    int running = 0;
    bool nonQuads = false;
    for (std::size_t f = 0; f < faceVertexCounts.size(); ++f) {
        // Counts 4, 3, 4 give offsets 0, 4, 7; the total, 11, is not stored.
        faceOffsets[f] = running;
        running += faceVertexCounts[f];
        nonQuads = nonQuads || faceVertexCounts[f] != 4;
    }
    hasNonQuads.store(nonQuads);
}

void MeshArrays::swapLists(MeshArrays& other) {
    positions.swap(other.positions);
    uvs.swap(other.uvs);
    faceIds.swap(other.faceIds);
    faceVertexCounts.swap(other.faceVertexCounts);
    faceVertexIndices.swap(other.faceVertexIndices);
    faceUVIndices.swap(other.faceUVIndices);
    faceOffsets.swap(other.faceOffsets);
}

}  // namespace qelsubd
