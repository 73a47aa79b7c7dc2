/*
 * Numbers the logical faces in one pass over the base faces: a quad, a pentagon and a quad give
 * firstOfBase 0, 1 and 6, and seven logical faces in all.
 */
#include "cli/LogicalLayout.h"

namespace qelsubd::cli {

LogicalLayout buildLogicalLayout(const ControlMesh& mesh) {
    LogicalLayout layout;
    layout.split = mesh.hasNonQuads();
    layout.firstOfBase.reserve(static_cast<size_t>(mesh.numFaces()));
    for (int f = 0; f < mesh.numFaces(); ++f) {
        layout.firstOfBase.push_back(layout.count());
        const int n = mesh.faceVertexCounts[f];
        if (n == 4) {
            layout.faces.push_back({f, -1});
        } else {
            for (int c = 0; c < n; ++c) layout.faces.push_back({f, c});
        }
    }
    return layout;
}

}  // namespace qelsubd::cli
