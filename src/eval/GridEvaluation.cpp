// Lattice evaluation of one face. The whole-face regular record is summed
// in the order evalRegularPatch sums it (rows along the record's first
// coordinate, then down the rows), with the row sums of each column kept:
// the results are the single calls' to the bit.
#include "eval/GridEvaluation.h"

#include <array>
#include <cmath>
#include <vector>

#include "patch/PatchEval.h"
#include "patch/QuadrantFrame.h"

namespace qelsubd {

namespace {

// The four row sums of the net at one value of the record's first
// coordinate: with the value and the derivative weights.
struct RowSums {
    std::array<Double3, 4> value{};
    std::array<Double3, 4> slope{};
};

RowSums rowSums(const FacePatchView<Float3>& net, double a) {
    double B[4], D[4];
    cubicBSplineWeightsD(a, B, D);
    RowSums sums;
    for (int r = 0; r < 4; ++r) {
        Double3& value = sums.value[static_cast<std::size_t>(r)];
        Double3& slope = sums.slope[static_cast<std::size_t>(r)];
        for (int c = 0; c < 4; ++c) {
            const Float3& p = net[4 * r + c];
            for (std::size_t d = 0; d < 3; ++d) {
                value[d] += B[c] * p[d];
                slope[d] += D[c] * p[d];
            }
        }
    }
    return sums;
}

struct ColumnWeights {
    double B[4];
    double D[4];
};

struct LatticeScratch {
    std::vector<RowSums> sums;
    std::vector<ColumnWeights> weights;
};

LatticeScratch& scratch() {
    thread_local LatticeScratch s;
    return s;
}

// The record's (a, b) of the face's (u, v): each depends on one of them.
bool firstFollowsU(int rotation) { return rotation < 0 || rotation % 2 == 0; }

double recordCoordinate(int rotation, double u, double v, bool first) {
    if (rotation < 0) return first ? u : v;
    double a = 0.0;
    double b = 0.0;
    rotateToFrame(rotation, u, v, 1.0, a, b);
    return first ? a : b;
}

// The position's sums do not depend on the derivatives': without them it
// is the same to the bit.
void sumPoint(const RowSums& rows, const ColumnWeights& w, int rotation, bool derivatives,
              PointResult& out) {
    Double3 P{}, Pa{}, Pb{};
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t d = 0; d < 3; ++d) P[d] += w.B[r] * rows.value[r][d];
    out.P = P;
    if (!derivatives) return;
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t d = 0; d < 3; ++d) {
            Pa[d] += w.B[r] * rows.slope[r][d];
            Pb[d] += w.D[r] * rows.value[r][d];
        }
    }
    if (rotation >= 0) {
        rotateDerivativesBack(rotation, Pa, Pb, 1.0, out.Pu, out.Pv);
    } else {
        out.Pu = Pa;
        out.Pv = Pb;
    }
}

// Positions of every point from one whole-face record.
void evaluateFaceRecord(const FacePatchView<Float3>& record, const Lattice& lattice,
                        bool derivatives, PointResult* results) {
    const int r = record.rotation;
    const bool aFromU = firstFollowsU(r);
    const int na = aFromU ? lattice.nu : lattice.nv;
    const int nb = aFromU ? lattice.nv : lattice.nu;
    LatticeScratch& s = scratch();
    s.sums.resize(static_cast<std::size_t>(na));
    s.weights.resize(static_cast<std::size_t>(nb));
    for (int i = 0; i < na; ++i) {
        const double u = aFromU ? lattice.us[i] : lattice.us[0];
        const double v = aFromU ? lattice.vs[0] : lattice.vs[i];
        s.sums[static_cast<std::size_t>(i)] = rowSums(record, recordCoordinate(r, u, v, true));
    }
    for (int j = 0; j < nb; ++j) {
        const double u = aFromU ? lattice.us[0] : lattice.us[j];
        const double v = aFromU ? lattice.vs[j] : lattice.vs[0];
        ColumnWeights& w = s.weights[static_cast<std::size_t>(j)];
        cubicBSplineWeightsD(recordCoordinate(r, u, v, false), w.B, w.D);
    }
    for (int p = 0; p < lattice.count(); ++p) {
        const int i = p % lattice.nu;
        const int j = p / lattice.nu;
        const int ia = aFromU ? i : j;
        const int ib = aFromU ? j : i;
        sumPoint(s.sums[static_cast<std::size_t>(ia)], s.weights[static_cast<std::size_t>(ib)], r,
                 derivatives, results[p]);
    }
}

bool curvatureAt(const PatchSource& source, double u, double v, PointResult& out) {
    return evaluateCurvatureSource(source, u, v, out.curvatureU, out.curvatureV) &&
           std::isfinite(out.curvatureU) && std::isfinite(out.curvatureV);
}

// Points of quadrant records, one quadrant at a time: a record gathered
// into the thread's buffers lives until the next gathering.
void evaluateQuadrants(const PointMesh& m, int cell, const Lattice& lattice,
                       const PointRequest& request, PointResult* results, bool* ok) {
    for (int q = 0; q < 4; ++q) {
        PatchSource source;
        bool fetched = false;
        bool usable = false;
        for (int p = 0; p < lattice.count(); ++p) {
            double u = lattice.u(p);
            double v = lattice.v(p);
            if (quadrantOf(u, v) != q) continue;
            if (!fetched) {
                fetched = true;
                usable = fetchCellPositions(m, cell, u, v, source);
            }
            if (!usable) {
                ok[p] = false;
                continue;
            }
            PointResult& out = results[p];
            evaluatePositionSource(source, u, v, true, out.P, out.Pu, out.Pv);
            ok[p] = positionIsFinite(out.P, out.Pu, out.Pv, true) &&
                    (!request.curvature || curvatureAt(source, u, v, out));
        }
    }
}

}  // namespace

int evaluateLattice(const PointMesh& m, int cell, const Lattice& lattice,
                    const PointRequest& request, PointResult* results, bool* ok) {
    const int count = lattice.count();
    if (count <= 0) return 0;
    if (!m.creased.admits(m.creasedMesh(), cell)) {
        for (int p = 0; p < count; ++p) ok[p] = false;
        return 0;
    }
    PointRequest positions = request;
    positions.uv = false;
    positions.position = true;
    if (m.creases.isCreased(cell) || m.creased.hasRefinedCorners(m.creasedMesh(), cell)) {
        // Sub-face records differ from point to point: the single path,
        // with derivatives, which a record's first evaluation uses anyway.
        positions.derivatives = true;
        for (int p = 0; p < count; ++p)
            ok[p] = evaluatePoint(m, cell, lattice.u(p), lattice.v(p), positions, results[p]);
    } else {
        PatchSource source;
        const bool fetched =
            fetchPositionPatch(m.plain, cell, lattice.us[0], lattice.vs[0], source);
        if (fetched && source.isFace()) {
            evaluateFaceRecord(source.facePatch, lattice, request.derivatives, results);
            for (int p = 0; p < count; ++p) {
                PointResult& out = results[p];
                ok[p] =
                    positionIsFinite(out.P, out.Pu, out.Pv, request.derivatives) &&
                    (!request.curvature || curvatureAt(source, lattice.u(p), lattice.v(p), out));
            }
        } else {
            evaluateQuadrants(m, cell, lattice, request, results, ok);
        }
    }
    int succeeded = 0;
    PointRequest uvOnly;
    uvOnly.uv = true;
    for (int p = 0; p < count; ++p) {
        if (ok[p] && request.uv) {
            PointResult uv;
            ok[p] = evaluatePoint(m, cell, lattice.u(p), lattice.v(p), uvOnly, uv);
            results[p].uv = uv.uv;
        }
        succeeded += ok[p] ? 1 : 0;
    }
    return succeeded;
}

}  // namespace qelsubd
