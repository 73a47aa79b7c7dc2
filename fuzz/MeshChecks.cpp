/*
 * Tests a control mesh's arrays without changing them. The consistency test covers array sizes,
 * offsets and finite coordinates and leaves the index values alone, while the usability test
 * covers corner counts and index ranges, so a mesh can pass one and fail the other.
 */
#include "MeshChecks.h"

#include <cmath>

namespace qelsubd::fuzz {

namespace {

bool finite(const std::vector<float>& values) {
    for (float value : values)
        if (!std::isfinite(value)) return false;
    return true;
}

}  // namespace

bool inRange(const std::vector<int>& indices, int count) {
    for (int index : indices)
        if (index < 0 || index >= count) return false;
    return true;
}

bool consistent(const io::ControlMesh& mesh) {
    if (mesh.faceOffsets.size() != mesh.faceVertexCounts.size() ||
        mesh.faceIds.size() != mesh.faceVertexCounts.size())
        return false;
    // Each offset must equal the corners counted so far: counts 4, 3, 4 need offsets 0, 4, 7 and
    // 11 corners in all.
    long long corners = 0;
    for (int f = 0; f < mesh.numFaces(); ++f) {
        if (mesh.faceVertexCounts[f] < 0 || mesh.faceOffsets[f] != corners) return false;
        corners += mesh.faceVertexCounts[f];
    }
    return corners == mesh.numCorners() && finite(mesh.positions) && finite(mesh.uvs) &&
           (!mesh.hasUVs() || mesh.faceUVIndices.size() == mesh.faceVertexIndices.size());
}

bool usable(const io::ControlMesh& mesh) {
    for (int count : mesh.faceVertexCounts)
        if (count < 3) return false;
    return inRange(mesh.faceVertexIndices, mesh.numVertices()) &&
           (!mesh.hasUVs() || inRange(mesh.faceUVIndices, mesh.numUVs()));
}

}  // namespace qelsubd::fuzz
