// The library tessellates a mesh with non-quads on its once-split mesh,
// where a whole quad is four refined quads and each corner of another face
// one. The tool speaks of logical faces: this maps the split mesh's faces
// back to them and chooses per-edge rates so that -n keeps its grid.
#ifndef QELSUBD_APPS_CLI_SPLIT_MESH_H
#define QELSUBD_APPS_CLI_SPLIT_MESH_H

#include <vector>

#include "QelSubd.h"
#include "cli/commands/CommandSupport.h"

namespace qelsubd::cli {

class SplitCells {
public:
    /// The faces of the split mesh of `prepared`, in the library's order.
    explicit SplitCells(const PreparedMesh& prepared);

    int count() const { return static_cast<int>(logical_.size()); }
    int logicalFace(int cell) const { return logical_[static_cast<std::size_t>(cell)]; }
    /// True for a quadrant of a whole quad, false for a piece of a non-quad.
    bool inWholeQuad(int cell) const { return quadrant_[static_cast<std::size_t>(cell)] >= 0; }
    /// (s, t) of `cell` in its logical face's (u, v).
    void toLogical(int cell, double s, double t, double& u, double& v) const;
    /// A quadrant a quarter turn from its quad: its u runs along the quad's v.
    bool turned(int cell) const {
        const int q = quadrant_[static_cast<std::size_t>(cell)];
        return q == 1 || q == 3;
    }

private:
    std::vector<int> logical_;
    std::vector<signed char> quadrant_;  // -1 for a piece of a non-quad
};

/// Rates for -n on the split mesh `subd` holds: a whole quad is cut into
/// four grids of ceil(n/2), so n per side for even n; a non-quad's pieces,
/// and the edges they share with a quad, n each, as every logical face
/// gets. One rate per edge of getEdges with `repaired`.
std::vector<int> splitEdgeRates(QelSubd& subd, const SplitCells& cells, int n);

}  // namespace qelsubd::cli

#endif
