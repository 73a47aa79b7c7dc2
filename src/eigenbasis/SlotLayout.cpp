/*
 * Numbers the control points around one mesh vertex and sets the weights that carry its ring
 * through one subdivision step. Slot 0 is the vertex; in the rest of the ring odd slots are edge
 * points and even slots face points, in turning order. Both layouts place the ring on the lattice,
 * then number the outer slots, which fixes K, and only then size and fill ringRows.
 */
#include "eigenbasis/SlotLayout.h"

#include <array>

namespace qelsubd::tables {

namespace {

constexpr std::array<std::pair<int, int>, 7> kOuterPositions = {
    {{2, 2}, {2, 1}, {2, 0}, {2, -1}, {1, 2}, {0, 2}, {-1, 2}}};

void addOuterSlots(SlotLayout& layout, bool hasRowBelow, bool hasColumnLeft) {
    // A skipped position takes no number, so outer slots stay consecutive: seven in the interior,
    // six for k = 0 with n > 2, five for n = 2.
    int slot = layout.ring;
    for (const auto& position : kOuterPositions) {
        if (position.second < 0 && !hasRowBelow) continue;
        if (position.first < 0 && !hasColumnLeft) continue;
        layout.slotAt[position] = slot++;
    }
    layout.K = slot;
}

// Edge point of the interior edge (v, e) between the faces (v, ePrev, fPrev, e)
// and (v, e, f, eNext): (v + e)/4 plus a quarter of each face point.
void addInteriorEdgeRule(Row& row, int v, int ePrev, int fPrev, int e, int f, int eNext) {
    // Adding matters at N = 2, where ePrev and eNext are one slot that must collect 1/8.
    row(v) += 3.0L / 8.0L;
    row(e) += 3.0L / 8.0L;
    row(ePrev) += 1.0L / 16.0L;
    row(eNext) += 1.0L / 16.0L;
    row(fPrev) += 1.0L / 16.0L;
    row(f) += 1.0L / 16.0L;
}

void addFaceRule(Row& row, int v, int e, int f, int eNext) {
    row(v) += 0.25L;
    row(e) += 0.25L;
    row(f) += 0.25L;
    row(eNext) += 0.25L;
}

}  // namespace

SlotLayout interiorLayout(int N) {
    SlotLayout layout;
    layout.ring = 2 * N + 1;
    // Adding N first lets i - 1 = -1 wrap to N - 1.
    auto e = [N](int i) { return 2 * ((i + N) % N) + 1; };
    auto f = [N](int i) { return 2 * ((i + N) % N) + 2; };
    layout.slotAt[{0, 0}] = 0;
    layout.slotAt[{-1, 0}] = e(0);
    layout.slotAt[{0, 1}] = e(1);
    layout.slotAt[{1, 0}] = e(2);
    layout.slotAt[{0, -1}] = e(3);  // e_0 again for N = 3
    layout.slotAt[{-1, 1}] = f(0);
    layout.slotAt[{1, 1}] = f(1);
    layout.slotAt[{1, -1}] = f(2);
    addOuterSlots(layout, true, true);

    layout.ringRows = Matrix::Zero(layout.ring, layout.K);
    const Real n = N;
    Row vertex = Row::Zero(layout.K);
    // The row sums to 1, as -7/(4n) + 3/(2n) + 1/(4n) = 0; N = 4 gives 9/16, 3/32 and 1/64, the
    // regular vertex rule.
    vertex(0) = 1.0L - 7.0L / (4.0L * n);
    for (int i = 0; i < N; ++i) {
        vertex(e(i)) = 3.0L / (2.0L * n * n);
        vertex(f(i)) = 1.0L / (4.0L * n * n);
    }
    layout.ringRows.row(0) = vertex;
    for (int i = 0; i < N; ++i) {
        Row edge = Row::Zero(layout.K);
        addInteriorEdgeRule(edge, 0, e(i - 1), f(i - 1), e(i), f(i), e(i + 1));
        layout.ringRows.row(e(i)) = edge;
        Row face = Row::Zero(layout.K);
        addFaceRule(face, 0, e(i), f(i), e(i + 1));
        layout.ringRows.row(f(i)) = face;
    }
    return layout;
}

// E(0) and E(n-1) lie on the mesh boundary. TableBuilder passes k < n/2, so for n > 2 the edge
// E(k+2) exists and y = 0 runs inside the mesh.
SlotLayout boundaryLayout(int n, int k) {
    SlotLayout layout;
    layout.ring = 2 * n;
    auto E = [](int j) { return 2 * j + 1; };
    auto F = [](int j) { return 2 * j + 2; };
    layout.slotAt[{0, 0}] = 0;
    layout.slotAt[{0, 1}] = E(k);
    layout.slotAt[{1, 0}] = E(k + 1);
    layout.slotAt[{1, 1}] = F(k);
    if (k + 2 <= n - 1) layout.slotAt[{0, -1}] = E(k + 2);
    if (k + 1 <= n - 2) layout.slotAt[{1, -1}] = F(k + 1);
    if (k >= 1) {
        layout.slotAt[{-1, 0}] = E(k - 1);
        layout.slotAt[{-1, 1}] = F(k - 1);
    }
    layout.boundaryAlongV = k == 0;
    layout.boundaryAlongU = n == 2;
    addOuterSlots(layout, n > 2, k >= 1);

    layout.ringRows = Matrix::Zero(layout.ring, layout.K);
    // Boundary vertex (6v + a + b)/8, also at a corner of valence 2.
    layout.ringRows(0, 0) = 0.75L;
    layout.ringRows(0, E(0)) += 0.125L;
    layout.ringRows(0, E(n - 1)) += 0.125L;
    for (int j = 0; j < n; ++j) {
        Row edge = Row::Zero(layout.K);
        // The end edges have a face on one side only, so their points are midpoints.
        if (j == 0 || j == n - 1) {
            edge(0) = 0.5L;
            edge(E(j)) = 0.5L;
        } else {
            addInteriorEdgeRule(edge, 0, E(j - 1), F(j - 1), E(j), F(j), E(j + 1));
        }
        layout.ringRows.row(E(j)) = edge;
    }
    for (int j = 0; j + 1 < n; ++j) {
        Row face = Row::Zero(layout.K);
        addFaceRule(face, 0, E(j), F(j), E(j + 1));
        layout.ringRows.row(F(j)) = face;
    }
    return layout;
}

}  // namespace qelsubd::tables
