// Building and evaluating sub-patch nets: built in double from the
// record's coefficients (relative to its origin), stored in single
// precision, evaluated with double weights and sums.
#include "patch/SubPatchNet.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "patch/CornerPatch.h"
#include "patch/EigenPatchSum.h"
#include "patch/EigenPatchViews.h"
#include "patch/EigenSource.h"
#include "patch/EigenTables.h"
#include "patch/KeptSplitRows.h"
#include "patch/PatchEval.h"

namespace qelsubd {

namespace {

// Nets are stored with float coordinates, while the sums that build and evaluate them run in
// double.
template <std::size_t D>
using Point = std::array<float, D>;

// A net's sums by coordinate, so that each row is added as runs of
// contiguous doubles; every sum still takes its terms in row order.
template <std::size_t D>
struct NetSums {
    double net[D][16] = {};
    double affine[D][3] = {};
};

// Adds q times a row of the table to the net.
template <std::size_t D>
void addRow(const SplitRow& split, const std::array<double, D>& q, NetSums<D>& sums) {
    for (std::size_t d = 0; d < D; ++d) {
        const double scale = q[d];
        for (int j = 0; j < 16; ++j) sums.net[d][j] += split.residual[j] * scale;
        for (int j = 0; j < 3; ++j) sums.affine[d][j] += split.affine[j] * scale;
    }
}

// Entry j of every coordinate's sums.
template <class Scalar, std::size_t D, std::size_t N>
std::array<Scalar, D> column(const double (&sums)[D][N], int j) {
    // The cast here is where a sum is rounded to the net's scalar type, once and after all its
    // terms are in.
    std::array<Scalar, D> out;
    for (std::size_t d = 0; d < D; ++d) out[d] = static_cast<Scalar>(sums[d][j]);
    return out;
}

template <class Scalar, class From, std::size_t D>
std::array<Scalar, D> converted(const std::array<From, D>& p) {
    std::array<Scalar, D> out;
    for (std::size_t d = 0; d < D; ++d) out[d] = static_cast<Scalar>(p[d]);
    return out;
}

// rows(i) is row i of the block, split.
template <std::size_t D, class Scalar, class Rows>
bool buildNet(const EigenPatch<D>& patch, int level, int block, Rows rows,
              SubPatchNet<std::array<Scalar, D>>& out) {
    // A null row marks a level the powers do not cover. This test and the block test come before
    // any write to `out`, which is how a failed build leaves it untouched.
    const float* powers = patch.powers.row(level);
    if (powers == nullptr || block < 0 || block > 2) return false;
    NetSums<D> sums;
    // Starts at 1 because c_0 goes to `constant` instead of the sums.
    for (int i = 1; i < patch.K; ++i) {
        // The two rows of a rotation block mix with each other from level to level, so one power
        // per row cannot describe them; they are added below with rotated coefficients.
        if (inRotationBlock(patch, i)) continue;
        std::array<double, D> q;
        for (std::size_t d = 0; d < D; ++d) q[d] = double(powers[i]) * patch.coeffs[i][d];
        addRow(rows(i), q, sums);
    }
    // A negative index means the patch has no such block. The rotated coefficients depend on
    // `level` already, so no power is applied to them here.
    if (patch.rotationIndex >= 0) {
        std::array<double, D> q[2];
        rotatedCoefficients(patch, level, q[0], q[1]);
        for (int r = 0; r < 2; ++r) addRow(rows(patch.rotationIndex + r), q[r], sums);
    }
    // The pair's ordinary terms were added above; this is the coupling term, which puts c_(m+1) on
    // row m. Its factor n' lambda^(n'-1) vanishes at level 0, and at level 3 it is 3 lambda^2.
    if (patch.jordanIndex >= 0 && level > 0) {
        const double c = patch.powers.jordan[level];
        std::array<double, D> q;
        for (std::size_t d = 0; d < D; ++d) q[d] = c * patch.coeffs[patch.jordanIndex + 1][d];
        addRow(rows(patch.jordanIndex), q, sums);
    }
    out.level = level;
    out.block = block;
    for (int j = 0; j < 16; ++j) out.net[j] = column<Scalar>(sums.net, j);
    for (int j = 0; j < 3; ++j) out.affine[j] = column<Scalar>(sums.affine, j);
    out.constant = converted<Scalar>(patch.coeffs[0]);
    return true;
}

// Prefers split rows that are already kept for the block and otherwise splits each row as the sum
// reaches it. The level is left to the general form to check.
template <std::size_t D>
bool buildNet(const EigenPatch<D>& patch, int level, int block, SubPatchNet<Point<D>>& out) {
    // Must come first: `block` indexes the patch's blocks below, before the general form tests it.
    if (block < 0 || block > 2) return false;
    if (const SplitRow* rows = keptSplitRows(patch.blocks, patch.K, block))
        return buildNet(
            patch, level, block, [rows](int i) -> const SplitRow& { return rows[i]; }, out);
    // Row i of the block is the 16 doubles starting at x + 16 * i.
    const double* x = patch.blocks[block];
    return buildNet(
        patch, level, block, [x](int i) { return splitAffine(x + 16 * i); }, out);
}

bool interiorValence(int N) { return interiorEigen(N) != nullptr; }

bool boundaryConfiguration(int n, int k, int K) {
    // The range of n is tested before the table is asked for it. The bound on k gives n = 5 the
    // positions 0 and 1, and n = 2 only 0.
    if (n < 2 || n > kMaxValence || k < 0 || k >= (n >> 1) || !boundaryEigen(n)) return false;
    // For example n = 5 needs 16 coefficients at k = 0 and 17 at k = 1.
    return K == (n == 2 ? 9 : k == 0 ? 2 * n + 6 : 2 * n + 7);
}

// The affine part, then c_0: the small terms first.
template <std::size_t D>
void addValue(const SubPatchNet<Point<D>>& net, const SubPatch& sub, std::array<double, D>& P) {
    // On entry P holds the value of the residual net. A uniform bicubic B-spline reproduces affine
    // functions, so adding a + b s + c t here equals having left that part in the control points.
    for (std::size_t d = 0; d < D; ++d) {
        const double affine =
            net.affine[0][d] + sub.s * net.affine[1][d] + sub.t * net.affine[2][d];
        P[d] = (P[d] + affine) + net.constant[d];
    }
}

// d/du = 2^(n'+1) d/ds.
template <std::size_t D>
void finishFirst(const SubPatchNet<Point<D>>& net, const SubPatch& sub,
                 const std::array<double, D>& Ps, const std::array<double, D>& Pt,
                 std::array<double, D>& P, std::array<double, D>& Pu, std::array<double, D>& Pv) {
    addValue(net, sub, P);
    // Level 0 gives 2 and level 3 gives 16.
    const double scale = powerOfTwo(net.level + 1);
    for (std::size_t d = 0; d < D; ++d) {
        // The constant has no derivative and the affine part contributes just its slope. Scaling
        // comes last, so the small terms are summed at their own size.
        Pu[d] = (Ps[d] + net.affine[1][d]) * scale;
        Pv[d] = (Pt[d] + net.affine[2][d]) * scale;
    }
}

// The corner has no sub-patch, and a net read with another level or block would give a plausible
// but wrong point. The callers test this in an assert, so builds with NDEBUG do not check it.
template <class Net>
bool matches(const Net& net, const SubPatch& sub) {
    return !sub.corner && net.level == sub.level && net.block == sub.block;
}

}  // namespace

SplitRow splitAffine(const double* x) {
    SplitRow split;
    // Entries 5, 6, 9 and 10 are the inner four, at col and row 0 or 1. Each slope averages two
    // differences, and `a` is their mean moved back from the centre (0.5, 0.5) to (0, 0). For 2 +
    // 3 col + 5 row they are 2, 5, 7 and 10, giving b = 3, c = 5 and a = 6 - 4 = 2.
    const double b = 0.5 * ((x[6] - x[5]) + (x[10] - x[9]));
    const double c = 0.5 * ((x[9] - x[5]) + (x[10] - x[6]));
    const double a = 0.25 * (x[5] + x[6] + x[9] + x[10]) - 0.5 * (b + c);
    for (int j = 0; j < 16; ++j) {
        // Maps j = 0 to (-1, -1), j = 5 to (0, 0) and j = 15 to (2, 2).
        const int col = (j & 3) - 1;
        const int row = (j >> 2) - 1;
        split.residual[j] = x[j] - (a + b * col + c * row);
    }
    split.affine[0] = a;
    split.affine[1] = b;
    split.affine[2] = c;
    return split;
}

bool buildInteriorSubPatchNet(int N, const Float3* coeffs, int level, int block,
                              SubPatchNet<Float3>& out) {
    // The valence is tested first, so the patch view is formed only for one the table holds.
    return interiorValence(N) && buildNet(interiorEigenPatch(N, coeffs), level, block, out);
}

bool buildInteriorSubPatchNet(int N, const Float2* coeffs, int level, int block,
                              SubPatchNet<Float2>& out) {
    return interiorValence(N) && buildNet(interiorEigenPatch(N, coeffs), level, block, out);
}

bool buildBoundarySubPatchNet(int n, int k, const Float3* coeffs, int K, int level, int block,
                              SubPatchNet<Float3>& out) {
    return boundaryConfiguration(n, k, K) &&
           buildNet(boundaryEigenPatch(n, k, coeffs, K), level, block, out);
}

bool buildBoundarySubPatchNet(int n, int k, const Float2* coeffs, int K, int level, int block,
                              SubPatchNet<Float2>& out) {
    return boundaryConfiguration(n, k, K) &&
           buildNet(boundaryEigenPatch(n, k, coeffs, K), level, block, out);
}

// No configuration test here: the view is taken as given, and only a level or block out of range
// fails.
bool buildCornerSubPatchNet(const CornerEigenView& view, const Float3* coeffs, int level, int block,
                            SubPatchNet<Float3>& out) {
    return buildNet(cornerEigenPatch(view, coeffs), level, block, out);
}

bool buildCornerSubPatchNet(const CornerEigenView& view, const Float2* coeffs, int level, int block,
                            SubPatchNet<Float2>& out) {
    return buildNet(cornerEigenPatch(view, coeffs), level, block, out);
}

// `rows` must belong to this same block and reach every i < patch.K; they are read in place, not
// checked.
bool buildSubPatchNet(const EigenPatch<3>& patch, int level, int block, const SplitRow* rows,
                      SubPatchNet<Double3>& out) {
    return buildNet(
        patch, level, block, [rows](int i) -> const SplitRow& { return rows[i]; }, out);
}

void evalSubPatchNetValue(const SubPatchNet<Float3>& net, const SubPatch& sub, Double3& P) {
    assert(matches(net, sub));
    evalRegularPatchValue(net.net, sub.s, sub.t, P);
    addValue(net, sub, P);
}

void evalSubPatchNet(const SubPatchNet<Float3>& net, const SubPatch& sub, Double3& P, Double3& Pu,
                     Double3& Pv) {
    assert(matches(net, sub));
    // Derivatives in the net's own (s, t) frame, turned into the patch frame by finishFirst.
    Double3 Ps, Pt;
    evalRegularPatch(net.net, sub.s, sub.t, P, Ps, Pt);
    finishFirst(net, sub, Ps, Pt, P, Pu, Pv);
}

void evalSubPatchNetSecond(const SubPatchNet<Float3>& net, const SubPatch& sub, Double3& Puu,
                           Double3& Pvv, Double3& Puv) {
    assert(matches(net, sub));
    Double3 Pss, Ptt, Pst;
    evalRegularPatchSecond(net.net, sub.s, sub.t, Pss, Ptt, Pst);
    // Two derivatives bring the first-order factor in twice: 4 at level 0, 256 at level 3. The
    // affine part and the constant have no second derivatives, so the residual net alone is read.
    const double scale = powerOfTwo(2 * (net.level + 1));
    for (int d = 0; d < 3; ++d) {
        Puu[d] = Pss[d] * scale;
        Pvv[d] = Ptt[d] * scale;
        Puv[d] = Pst[d] * scale;
    }
}

void evalSubPatchNetUVValue(const SubPatchNet<Float2>& net, const SubPatch& sub, Double2& P) {
    assert(matches(net, sub));
    evalRegularPatchUV(net.net, sub.s, sub.t, P);
    addValue(net, sub, P);
}

void evalSubPatchNetUV(const SubPatchNet<Float2>& net, const SubPatch& sub, Double2& P, Double2& Pu,
                       Double2& Pv) {
    assert(matches(net, sub));
    Double2 Ps, Pt;
    evalRegularPatchUV(net.net, sub.s, sub.t, P, Ps, Pt);
    finishFirst(net, sub, Ps, Pt, P, Pu, Pv);
}

}  // namespace qelsubd
