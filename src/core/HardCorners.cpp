// One-face corners as sharp vertices, for evaluation only: the caller's
// creases, their getters and the text never see them.
#include "core/HardCorners.h"

namespace qelsubd {

bool hardCornerCreases(const MeshArrays& mesh, const Creases& creases, Creases& out) {
    std::vector<int> uses(mesh.positions.size(), 0);
    for (int v : mesh.faceVertexIndices)
        if (static_cast<size_t>(v) < uses.size()) ++uses[static_cast<size_t>(v)];
    std::vector<SharpVertex> corners;
    for (size_t v = 0; v < uses.size(); ++v)
        if (uses[v] == 1) corners.push_back({static_cast<int>(v), kInfiniteSharpness});
    if (corners.empty()) return false;
    out = creases;
    out.setVertices(corners);
    out.markCreasedFaces(mesh);
    return true;
}

}  // namespace qelsubd
