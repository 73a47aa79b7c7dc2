// Sums of a 16-point net over a lattice of a face: the row sums of each
// lattice column and the weights of each lattice row are computed once,
// and a point costs the last sums only. Each sum is made in the operand
// order of the single patch evaluation (rows along the net's first
// coordinate, then down the rows), so the results are its own to the bit.
#ifndef QELSUBD_EVAL_LATTICE_SUMS_H
#define QELSUBD_EVAL_LATTICE_SUMS_H

#include <array>
#include <cstddef>
#include <vector>

#include "eval/GridEvaluation.h"
#include "patch/PatchEval.h"
#include "patch/QuadrantFrame.h"

namespace qelsubd {

template <std::size_t D>
using LatticeSum = std::array<double, D>;

/// How far the sums go: values, first derivatives, second derivatives.
enum class SumOrder { Value, First, Second };

/// The four row sums of a net at one value of its first coordinate, with
/// the value, first and second derivative weights.
template <std::size_t D>
struct RowSums {
    std::array<LatticeSum<D>, 4> value{};
    std::array<LatticeSum<D>, 4> slope{};
    std::array<LatticeSum<D>, 4> bend{};
};

template <std::size_t D, class Net>
RowSums<D> rowSums(const Net& net, double a, SumOrder order) {
    double B[4], Dw[4], E[4];
    cubicBSplineWeightsDD(a, B, Dw, E);
    RowSums<D> sums;
    for (std::size_t r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const auto& p = net[4 * static_cast<int>(r) + c];
            for (std::size_t d = 0; d < D; ++d) {
                sums.value[r][d] += B[c] * p[d];
                if (order != SumOrder::Value) sums.slope[r][d] += Dw[c] * p[d];
                if (order == SumOrder::Second) sums.bend[r][d] += E[c] * p[d];
            }
        }
    }
    return sums;
}

/// The weights of one value of the net's second coordinate.
struct ColumnWeights {
    double B[4];
    double D[4];
    double E[4];
};

/// Four row sums weighted down the rows.
template <std::size_t D>
LatticeSum<D> acrossRows(const std::array<LatticeSum<D>, 4>& rows, const double w[4]) {
    LatticeSum<D> sum{};
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t d = 0; d < D; ++d) sum[d] += w[r] * rows[r][d];
    return sum;
}

/// A net's frame in the face: turned by `rotation` (none for -1) and scaled
/// by `scale`, 1 for a whole face and 2 for a quadrant.
struct NetFrame {
    int rotation;
    double scale;

    // The net's (a, b) of the face's (u, v): each depends on one of them.
    bool firstFollowsU() const { return rotation < 0 || rotation % 2 == 0; }

    double coordinate(double u, double v, bool first) const {
        if (rotation < 0) return first ? u : v;
        double a = 0.0;
        double b = 0.0;
        rotateToFrame(rotation, u, v, scale, a, b);
        return first ? a : b;
    }
};

template <std::size_t D>
struct LatticeSumScratch {
    std::vector<RowSums<D>> sums;
    std::vector<ColumnWeights> weights;
};

template <std::size_t D>
LatticeSumScratch<D>& latticeSumScratch() {
    thread_local LatticeSumScratch<D> s;
    return s;
}

/// Hands `point` the row sums and weights of each lattice point
/// (columns[i], rows[j]) of `net`, with the point's index.
template <std::size_t D, class Net, class Point>
void sumNetLattice(const Net& net, const NetFrame& frame, const Lattice& lattice,
                   const std::vector<int>& columns, const std::vector<int>& rows, SumOrder order,
                   Point point) {
    const bool aFromU = frame.firstFollowsU();
    const std::vector<int>& along = aFromU ? columns : rows;
    const std::vector<int>& across = aFromU ? rows : columns;
    LatticeSumScratch<D>& s = latticeSumScratch<D>();
    s.sums.resize(along.size());
    s.weights.resize(across.size());
    for (std::size_t i = 0; i < along.size(); ++i) {
        const double u = lattice.us[aFromU ? along[i] : 0];
        const double v = lattice.vs[aFromU ? 0 : along[i]];
        s.sums[i] = rowSums<D>(net, frame.coordinate(u, v, true), order);
    }
    for (std::size_t j = 0; j < across.size(); ++j) {
        const double u = lattice.us[aFromU ? 0 : across[j]];
        const double v = lattice.vs[aFromU ? across[j] : 0];
        ColumnWeights& w = s.weights[j];
        cubicBSplineWeightsDD(frame.coordinate(u, v, false), w.B, w.D, w.E);
    }
    for (std::size_t j = 0; j < rows.size(); ++j)
        for (std::size_t i = 0; i < columns.size(); ++i)
            point(s.sums[aFromU ? i : j], s.weights[aFromU ? j : i],
                  rows[j] * lattice.nu + columns[i]);
}

}  // namespace qelsubd

#endif
