/*
 * Turns a slot layout into rows of weights for the finer points: first A, then the sub-patch nets,
 * which read rows of A back. Ring slots take their rows from ringRows, since the centre may have
 * any valence; the other lattice points get the regular rules, chosen by parity. Coarse points are
 * unit rows, so combining them as if they were points yields the weights. The A given to
 * subPatchNet must come from the same layout.
 */
#include "eigenbasis/Subdivision.h"

#include <stdexcept>
#include <string>

namespace qelsubd::tables {

namespace {

// Rounds down for negatives too: -1 gives -1 and -3 gives -2, where plain division would give 0
// and -1 and pick the wrong square.
int floorHalf(int x) { return x >= 0 ? x / 2 : -((1 - x) / 2); }

class LatticeRules {
public:
    explicit LatticeRules(const SlotLayout& layout) : layout_(layout) {}

    // A finer lattice point from the coarse points by its parity: even/even
    // a vertex point, odd/odd a face point, mixed an edge point.
    Row finer(int x, int y) const {
        const bool oddX = (x & 1) != 0;
        const bool oddY = (y & 1) != 0;
        if (!oddX && !oddY) return vertexPoint(x / 2, y / 2);
        if (oddX && oddY) return facePoint(floorHalf(x), floorHalf(y));
        if (oddX) return edgePoint(floorHalf(x), y / 2, floorHalf(x) + 1, y / 2);
        return edgePoint(x / 2, floorHalf(y), x / 2, floorHalf(y) + 1);
    }

private:
    Row coarse(int x, int y) const {
        const auto found = layout_.slotAt.find({x, y});
        // A rule that reaches past the stored points stops here instead of losing a weight.
        if (found == layout_.slotAt.end()) {
            throw std::logic_error("no coarse slot at (" + std::to_string(x) + ", " +
                                   std::to_string(y) + ")");
        }
        Row row = Row::Zero(layout_.K);
        row(found->second) = 1.0L;
        return row;
    }

    bool onBoundaryV(int x) const { return layout_.boundaryAlongV && x == 0; }
    bool onBoundaryU(int y) const { return layout_.boundaryAlongU && y == 0; }

    Row vertexPoint(int a, int b) const {
        if (onBoundaryV(a))
            return (6.0L * coarse(a, b) + coarse(a, b - 1) + coarse(a, b + 1)) / 8.0L;
        if (onBoundaryU(b))
            return (6.0L * coarse(a, b) + coarse(a - 1, b) + coarse(a + 1, b)) / 8.0L;
        Row row = 9.0L / 16.0L * coarse(a, b);
        for (const auto& d :
             {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            row += 3.0L / 32.0L * coarse(a + d.first, b + d.second);
        }
        for (const auto& d :
             {std::pair{1, 1}, std::pair{-1, 1}, std::pair{1, -1}, std::pair{-1, -1}}) {
            row += 1.0L / 64.0L * coarse(a + d.first, b + d.second);
        }
        return row;
    }

    // Square [x, x+1] x [y, y+1].
    Row facePoint(int x, int y) const {
        return (coarse(x, y) + coarse(x + 1, y) + coarse(x, y + 1) + coarse(x + 1, y + 1)) / 4.0L;
    }

    Row edgePoint(int x0, int y0, int x1, int y1) const {
        const Row ends = coarse(x0, y0) + coarse(x1, y1);
        // Both ends must be on the line: the edge from (0,1) to (1,1) only starts at x = 0, so it
        // still averages in its two faces.
        const bool alongBoundary =
            (onBoundaryV(x0) && onBoundaryV(x1)) || (onBoundaryU(y0) && onBoundaryU(y1));
        if (alongBoundary) return ends / 2.0L;
        const Row faces = y0 == y1 ? facePoint(x0, y0 - 1) + facePoint(x0, y0)
                                   : facePoint(x0 - 1, y0) + facePoint(x0, y0);
        return (ends + faces) / 4.0L;
    }

    const SlotLayout& layout_;
};

// A finer point: a slot's row of A, an extrapolation across the mesh
// boundary, or the lattice rule.
Row finerPoint(const SlotLayout& layout, const Matrix& A, int x, int y) {
    // The point outside mirrors the one inside. At a corner x is reduced first, then y, so
    // P(-1,-1) = 4 P(0,0) - 2 P(0,1) - 2 P(1,0) + P(1,1).
    if (layout.boundaryAlongV && x < 0) {
        return 2.0L * finerPoint(layout, A, 0, y) - finerPoint(layout, A, 1, y);
    }
    if (layout.boundaryAlongU && y < 0) {
        return 2.0L * finerPoint(layout, A, x, 0) - finerPoint(layout, A, x, 1);
    }
    // Slots come before the lattice rule, which at (0, 0) would assume valence 4.
    const auto found = layout.slotAt.find({x, y});
    if (found != layout.slotAt.end()) return A.row(found->second);
    return LatticeRules(layout).finer(x, y);
}

}  // namespace

Matrix subdivisionMatrix(const SlotLayout& layout) {
    Matrix A = Matrix::Zero(layout.K, layout.K);
    A.topRows(layout.ring) = layout.ringRows;
    const LatticeRules rules(layout);
    for (const auto& [position, slot] : layout.slotAt) {
        if (slot >= layout.ring) A.row(slot) = rules.finer(position.first, position.second);
    }
    return A;
}

Matrix subPatchNet(const SlotLayout& layout, const Matrix& A, int block) {
    static constexpr int kOrigin[3][2] = {{1, 0}, {1, 1}, {0, 1}};
    Matrix net(16, layout.K);
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // The farthest point is fine (3,3), entry 15 of block 1: the face point of the coarse
            // square from (1,1) to (2,2), so no coarse coordinate above 2 is read.
            net.row(4 * row + col) =
                finerPoint(layout, A, kOrigin[block][0] + col - 1, kOrigin[block][1] + row - 1);
        }
    }
    return net;
}

}  // namespace qelsubd::tables
