/*
 * Relates the cells of the once-split mesh to the logical faces they came from. The constructor
 * records a face and a quadrant per cell, which toLogical uses to convert coordinates and
 * splitEdgeRates to pick segment counts.
 */
#include "cli/commands/SplitMesh.h"

namespace qelsubd::cli {

SplitCells::SplitCells(const PreparedMesh& prepared) {
    const ControlMesh& mesh = prepared.loaded.mesh;
    logical_.reserve(mesh.faceVertexIndices.size());
    quadrant_.reserve(mesh.faceVertexIndices.size());
    // One step turns corner i of a face into its i-th child, faces in order.
    for (int f = 0; f < mesh.numFaces(); ++f) {
        const int corners = mesh.faceVertexCounts[static_cast<std::size_t>(f)];
        const int first = prepared.layout.firstOfBase[static_cast<std::size_t>(f)];
        for (int i = 0; i < corners; ++i) {
            // A quad's four cells share one logical face. A triangle whose first is 5 gives 5, 6
            // and 7.
            logical_.push_back(corners == 4 ? first : first + i);
            quadrant_.push_back(static_cast<signed char>(corners == 4 ? i : -1));
        }
    }
}

void SplitCells::toLogical(int cell, double s, double t, double& u, double& v) const {
    switch (quadrant_[static_cast<std::size_t>(cell)]) {
        // Each cell starts at its quad's corner and ends at the centre: quadrant 1 sends (0, 0) to
        // (1, 0) and (1, 1) to (0.5, 0.5).
        case 0: u = s / 2, v = t / 2; break;
        case 1: u = 1 - t / 2, v = s / 2; break;
        case 2: u = 1 - s / 2, v = 1 - t / 2; break;
        case 3: u = t / 2, v = 1 - s / 2; break;
        default: u = s, v = t;
    }
}

std::vector<int> splitEdgeRates(QelSubd& subd, const SplitCells& cells, int n) {
    std::vector<QelSubd::Edge> edges;
    std::vector<int> cornerEdges;
    subd.getEdges(edges, cornerEdges, true);
    // Half of n, rounded up: 5 gives 3. Non-quad pieces then overwrite theirs, shared edges
    // included.
    std::vector<int> rates(edges.size(), (n + 1) / 2);
    for (int cell = 0; cell < cells.count(); ++cell) {
        if (cells.inWholeQuad(cell)) continue;
        for (int k = 0; k < 4; ++k)
            rates[static_cast<std::size_t>(cornerEdges[static_cast<std::size_t>(4 * cell + k)])] =
                n;
    }
    return rates;
}

}  // namespace qelsubd::cli
