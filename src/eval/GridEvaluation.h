// Many points of one face at once: the face's records are looked up once,
// and on a whole-face regular record the basis values of each lattice
// column and row are computed once, so a point costs the last sums only.
#ifndef QELSUBD_EVAL_GRID_EVALUATION_H
#define QELSUBD_EVAL_GRID_EVALUATION_H

#include "eval/PointEvaluation.h"

namespace qelsubd {

/// The points (us[i], vs[j]) of a face, point j * nu + i.
struct Lattice {
    const double* us = nullptr;
    int nu = 0;
    const double* vs = nullptr;
    int nv = 0;
    int count() const { return nu * nv; }
    double u(int point) const { return us[point % nu]; }
    double v(int point) const { return vs[point / nu]; }
};

/// Evaluates every point of `lattice` on `cell` as evaluatePoint would:
/// each position equals that of the single call bit for bit. Derivatives
/// come with request.derivatives (whole-face records may leave them out
/// otherwise). `ok[p]` says whether point p succeeded; the results
/// of a failed point are left. Returns the number that succeeded. The cell
/// must be a quad.
int evaluateLattice(const PointMesh& m, int cell, const Lattice& lattice,
                    const PointRequest& request, PointResult* results, bool* ok);

}  // namespace qelsubd

#endif
