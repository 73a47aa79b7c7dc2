#include "cli/sampling/WeldingMesh.h"

#include <algorithm>

namespace qelsubd::cli {

namespace {

// Appends, for every index past the list, the values of the caller index at
// the first corner that names it.
void appendCopies(const std::vector<int>& caller, const std::vector<int>& working, int width,
                  std::vector<float>& values) {
    const int callerCount = static_cast<int>(values.size()) / width;
    int highest = callerCount - 1;
    for (int w : working) highest = std::max(highest, w);
    values.resize(static_cast<size_t>(highest + 1) * width);
    for (size_t c = 0; c < working.size(); ++c)
        if (working[c] >= callerCount)
            std::copy_n(values.begin() + static_cast<long>(caller[c]) * width, width,
                        values.begin() + static_cast<long>(working[c]) * width);
}

}  // namespace

bool makeWeldingMesh(const ControlMesh& mesh, const QelSubd::Repairs& repairs, WeldingMesh& out) {
    if (repairs.cornerVertices.size() != mesh.faceVertexIndices.size()) return false;
    out.mesh = mesh;
    out.mesh.faceVertexIndices = repairs.cornerVertices;
    appendCopies(mesh.faceVertexIndices, repairs.cornerVertices, 3, out.mesh.positions);
    // Without texture coordinates the library had one per vertex.
    if (mesh.hasUVs() && repairs.cornerUVs.size() == mesh.faceUVIndices.size()) {
        out.mesh.faceUVIndices = repairs.cornerUVs;
        appendCopies(mesh.faceUVIndices, repairs.cornerUVs, 2, out.mesh.uvs);
    }
    return true;
}

}  // namespace qelsubd::cli
