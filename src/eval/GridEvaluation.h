// Many points of one face at once: the face's records are looked up once,
// and on a whole-face or regular quadrant record the basis values of each
// lattice column and row are computed once, for positions, curvature and
// texture coordinates alike, so a point costs the last sums only.
#ifndef QELSUBD_EVAL_GRID_EVALUATION_H
#define QELSUBD_EVAL_GRID_EVALUATION_H

#include <vector>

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

/// The lattices of one face, evaluated in turn from records fetched once.
/// A record that is not stored is gathered into the calling thread's
/// buffers and left unpublished, and so are the sub-patch nets its points
/// need: a tessellation reads each record for one face only, and storing
/// it would cost memory for nothing. One at a time on a thread: the next
/// one reuses the buffers.
class FaceLattices {
public:
    FaceLattices(const PointMesh& m, int cell);
    /// As evaluateLattice.
    int evaluate(const Lattice& lattice, const PointRequest& request, PointResult* results,
                 bool* ok);

private:
    void fetchFace();
    bool quadrant(int q);
    bool quadrantPoint(int q, double u, double v, const PointRequest& request, PointResult& out);
    void positions(const Lattice& lattice, const PointRequest& request, PointResult* results,
                   bool* ok);
    void textureCoordinates(const Lattice& lattice, PointResult* results, bool* ok);
    void singleUVs(const Lattice& lattice, const std::vector<int>& columns,
                   const std::vector<int>& rows, PointResult* results, bool* ok);

    const PointMesh& m_;
    int cell_;
    bool fetched_ = false;
    bool gatherStarted_ = false;
    FacePatchView<Float3> face_;
    QuadrantPatchView<Float3> quadrants_[4];
    signed char quadrantState_[4] = {0, 0, 0, 0};  // 1 usable, -1 not, 0 not fetched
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
