// Shape operator diagonal from first and second derivatives, and those
// derivatives from each kind of record.
#include "patch/Curvature.h"

#include <cmath>

#include "base/VectorMath.h"
#include "patch/CornerPatch.h"
#include "patch/DerivativeNets.h"
#include "patch/EigenPatchViews.h"
#include "patch/PatchEval.h"

namespace qelsubd {

namespace {

// d^T W d with the shape operator W: for the axis directions used here the
// diagonal entry belonging to the direction.
double alongDirection(double w11, double w12, double w21, double w22, double dirS, double dirT) {
    return (w12 * dirS + w22 * dirT) * dirT + (w21 * dirT + w11 * dirS) * dirS;
}

}  // namespace

PatchDirections patchDirections(int r) {
    switch (r) {
        case 1: return {0.0, -1.0, 1.0, 0.0};
        case 2: return {-1.0, 0.0, 0.0, -1.0};
        case 3: return {0.0, 1.0, -1.0, 0.0};
        default: return {1.0, 0.0, 0.0, 1.0};
    }
}

bool curvatureFromDerivatives(const PatchDerivatives& d, const PatchDirections& dirs,
                              double& curvatureU, double& curvatureV) {
    // E G - F^2 = |Ps x Pt|^2 without the cancellation, which near a corner
    // with one face (Ps and Pt nearly parallel) leaves nothing.
    const Double3 c = cross(d.Ps, d.Pt);
    const double D = dot(c, c);
    if (D == 0.0) return false;
    const double length = std::sqrt(D);
    const Double3 n{c[0] / length, c[1] / length, c[2] / length};
    const double E = dot(d.Ps, d.Ps);
    const double F = dot(d.Ps, d.Pt);
    const double G = dot(d.Pt, d.Pt);
    const double L = dot(d.Pss, n);
    const double M = dot(d.Pst, n);
    const double N = dot(d.Ptt, n);
    const double w11 = (G * L - F * M) / D;
    const double w12 = (G * M - F * N) / D;
    const double w21 = (E * M - F * L) / D;
    const double w22 = (E * N - F * M) / D;
    const double ku = alongDirection(w11, w12, w21, w22, dirs.uS, dirs.uT);
    const double kv = alongDirection(w11, w12, w21, w22, dirs.vS, dirs.vT);
    if (!std::isfinite(ku) || !std::isfinite(kv)) return false;
    curvatureU = ku;
    curvatureV = kv;
    return true;
}

bool hasTangentPlane(const QuadrantPatchView<Float3>& record, double s, double t) {
    // At an interior vertex of valence 2 the normals alternate from level to
    // level; a corner kept in place has a cone of faces around it.
    const bool vertexWithout = (record.kind == InteriorPatch && record.valence == 2) ||
                               record.kind == InteriorCornerPatch ||
                               record.kind == BoundaryCornerPatch;
    return !vertexWithout || !selectSubPatch(s, t).corner;
}

void regularPatchDerivatives(const Float3* net, double s, double t, PatchDerivatives& d) {
    Double3 P;
    evalRegularPatch(net, s, t, P, d.Ps, d.Pt);
    evalRegularPatchSecond(net, s, t, d.Pss, d.Ptt, d.Pst);
}

bool interiorPatchDerivatives(const QuadrantPatchView<Float3>& record, double s, double t,
                              PatchDerivatives& d) {
    // Towards a vertex of valence 2 curvature grows without bound.
    if (!hasTangentPlane(record, s, t)) return false;
    const Float3* coeffs = record.points;
    if (derivativesFromNet(interiorEigenPatch(record.valence, coeffs), s, t, false, d)) return true;
    Double3 P;
    evalInteriorPatch(record.valence, coeffs, s, t, P, d.Ps, d.Pt);
    evalInteriorPatchSecond(record.valence, coeffs, s, t, d.Pss, d.Ptt, d.Pst);
    return true;
}

void boundaryPatchDerivatives(const QuadrantPatchView<Float3>& record, double s, double t,
                              PatchDerivatives& d) {
    const Float3* coeffs = record.points;
    const int K = record.count;
    const int n = record.valence;
    const bool transposed = record.transposed;
    if (derivativesFromNet(boundaryEigenPatch(n, record.k, coeffs, K), transposed ? t : s,
                           transposed ? s : t, transposed, d))
        return;
    Double3 P;
    if (transposed) {
        // The record's frame is (U, V) = (t, s): swap everything back to (s, t).
        evalBoundaryPatch(n, record.k, coeffs, K, t, s, P, d.Pt, d.Ps);
        evalBoundaryPatchSecond(n, record.k, coeffs, K, t, s, d.Ptt, d.Pss, d.Pst);
    } else {
        evalBoundaryPatch(n, record.k, coeffs, K, s, t, P, d.Ps, d.Pt);
        evalBoundaryPatchSecond(n, record.k, coeffs, K, s, t, d.Pss, d.Ptt, d.Pst);
    }
}

bool cornerPatchDerivatives(const QuadrantPatchView<Float3>& record, double s, double t,
                            PatchDerivatives& d) {
    const CornerEigenView* view = cornerEigenOf(record.kind, record.valence, record.k);
    if (!view || selectSubPatch(s, t).corner) return false;
    const bool transposed = record.transposed;
    if (derivativesFromNet(cornerEigenPatch(*view, record.points), transposed ? t : s,
                           transposed ? s : t, transposed, d))
        return true;
    Double3 P;
    if (transposed) {
        evalCornerPatch(*view, record.points, t, s, P, d.Pt, d.Ps);
        evalCornerPatchSecond(*view, record.points, t, s, d.Ptt, d.Pss, d.Pst);
    } else {
        evalCornerPatch(*view, record.points, s, t, P, d.Ps, d.Pt);
        evalCornerPatchSecond(*view, record.points, s, t, d.Pss, d.Ptt, d.Pst);
    }
    return true;
}

}  // namespace qelsubd
