// Bicubic nets of the sub-patches of an extraordinary patch (Stam 1998):
// at one (level n', block b) the eigenbasis sum is a bicubic patch, so once
// its net is built an evaluation there costs about a regular one.
//
// Frames. The patch frame (u, v) in [0,1]^2 has the extraordinary vertex
// at (0,0); for a record it is its quadrant frame, swapped for a
// transposed boundary record. Level n' and block b is the square
//
//   v                                 u = 2^-(n'+1) (s + (b == 2 ? 0 : 1))
//   2^-n'     +-------+-------+       v = 2^-(n'+1) (t + (b == 0 ? 0 : 1))
//             | b = 2 | b = 1 |
//   2^-(n'+1) +-------+-------+       with its own frame (s, t) in [0,1]^2,
//             | n'+1  | b = 0 |       s along u and t along v, so that
//   0         +-------+-------+ u     d/du = 2^(n'+1) d/ds.
//             0   2^-(n'+1)  2^-n'
//
// selectSubPatch(u, v) gives n', b and (s, t). A net is indexed
// 4*row + col with col along s, as a regular net.
#ifndef QELSUBD_PATCH_SUB_PATCH_NET_H
#define QELSUBD_PATCH_SUB_PATCH_NET_H

#include <cstddef>

#include "base/PointTypes.h"
#include "patch/CornerEigenSource.h"
#include "patch/EigenPowers.h"
#include "patch/PatchEval.h"

namespace qelsubd {

/// One sub-patch. Its bicubic net, with control abscissae (col, row) in
/// -1..2, is
///   net_j + affine[0] + affine[1] col_j + affine[2] row_j
///     = sum over i >= 1 of lambda_i^n' c_i x_b[i][j]
/// plus n' lambda^(n'-1) c_(m+1) x_b[m][j] for a boundary Jordan pair
/// (m, m+1); the affine part is the surface a + b s + c t itself.
/// Eigenfunction 0 (eigenvalue 1) is 1 over the whole patch, so c_0 is
/// kept apart and added last: inside the net it would round away the small
/// terms that the first derivatives, scaled by up to 2^20, are made of.
/// The affine part is kept apart for the second derivatives, scaled by up
/// to 2^40: where the dominant eigenfunctions are nearly flat (valence 4,
/// boundary valences 2 and 3) its rounding would swamp them.
template <class Point>
struct SubPatchNet {
    int level = -1;  // -1 until built
    int block = -1;
    Point net[16];
    Point affine[3];  // value at (s,t) = (0,0), d/ds, d/dt
    Point constant;
};

/// A net depends on nothing but the record's coefficients and its (level,
/// block), so a record can keep the nets it meets until its points change:
/// at most kSubPatchSlots of them, indexed by subPatchSlot.
constexpr int kSubPatchSlots = 3 * kSubPatchLevels;
constexpr int subPatchSlot(int level, int block) { return 3 * level + block; }

/// Net of (level, block) of the interior patch of valence N from its 2N+8
/// projected coefficients. False, with `out` untouched, for N outside
/// 3..kMaxInteriorValence, a level outside 0..kSubPatchLevels-1 or a block
/// outside 0..2.
bool buildInteriorSubPatchNet(int N, const Float3* coeffs, int level, int block,
                              SubPatchNet<Float3>& out);
bool buildInteriorSubPatchNet(int N, const Float2* coeffs, int level, int block,
                              SubPatchNet<Float2>& out);

/// Net of (level, block) of the boundary patch of boundary valence n, face
/// position k < n >> 1, from its K coefficients (K as for
/// evalBoundaryPatch). False, with `out` untouched, for a configuration the
/// table does not hold, a K that does not belong to it, or a level or block
/// out of range.
bool buildBoundarySubPatchNet(int n, int k, const Float3* coeffs, int K, int level, int block,
                              SubPatchNet<Float3>& out);
bool buildBoundarySubPatchNet(int n, int k, const Float2* coeffs, int K, int level, int block,
                              SubPatchNet<Float2>& out);

/// Net of (level, block) of a corner patch (CornerPatch.h) from its view.K
/// coefficients; false, with `out` untouched, for a level or block out of
/// range.
bool buildCornerSubPatchNet(const CornerEigenView& view, const Float3* coeffs, int level, int block,
                            SubPatchNet<Float3>& out);
bool buildCornerSubPatchNet(const CornerEigenView& view, const Float2* coeffs, int level, int block,
                            SubPatchNet<Float2>& out);

/// A row of a coefficient block x_b as residual + (a + b col + c row), the
/// affine part fitted in double to the inner four entries: it is exact when
/// the row is affine, so the residual of a flat eigenfunction is zero, not
/// rounding noise.
struct SplitRow {
    double residual[16];
    double affine[3];
};
SplitRow splitAffine(const double* row);

template <std::size_t D>
struct EigenPatch;

/// The same net in double, from a patch's view of its table entry and the
/// split rows of its block b (rows[i] = splitAffine of row i of
/// patch.blocks[b], i < patch.K), which depend on the table alone: for
/// second derivatives, scaled by up to 4^20, whose normal part near a vertex
/// of valence 3 single precision would swamp. False, with `out` untouched,
/// for a level or block out of range.
bool buildSubPatchNet(const EigenPatch<3>& patch, int level, int block, const SplitRow* rows,
                      SubPatchNet<Double3>& out);

static_assert(kDeepestDerivativeLevel == kSubPatchLevels - 1, "nets reach the deepest level");

/// The patch at `sub` = selectSubPatch(u, v), not the corner, whose level
/// and block must be those of `net`: values (relative to the record's
/// origin) and derivatives in the patch frame (u, v), as the
/// evalInteriorPatch and evalBoundaryPatch forms give them there.
void evalSubPatchNetValue(const SubPatchNet<Float3>& net, const SubPatch& sub, Double3& P);
void evalSubPatchNet(const SubPatchNet<Float3>& net, const SubPatch& sub, Double3& P, Double3& Pu,
                     Double3& Pv);
void evalSubPatchNetSecond(const SubPatchNet<Float3>& net, const SubPatch& sub, Double3& Puu,
                           Double3& Pvv, Double3& Puv);
void evalSubPatchNetUVValue(const SubPatchNet<Float2>& net, const SubPatch& sub, Double2& P);
void evalSubPatchNetUV(const SubPatchNet<Float2>& net, const SubPatch& sub, Double2& P, Double2& Pu,
                       Double2& Pv);

}  // namespace qelsubd

#endif
