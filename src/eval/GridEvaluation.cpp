// Lattice evaluation of one face. The whole-face regular record is summed
// in the order evalRegularPatch sums it (rows along the record's first
// coordinate, then down the rows), with the row sums of each column kept:
// the results are the single calls' to the bit.
#include "eval/GridEvaluation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <numeric>
#include <vector>

#include "base/Messages.h"
#include "patch/KeptSplitRows.h"
#include "patch/PatchEval.h"
#include "patch/QuadrantFrame.h"
#include "patch/SubPatchNet.h"

namespace qelsubd {

namespace {

// The four row sums of the net at one value of the record's first
// coordinate: with the value and the derivative weights.
struct RowSums {
    std::array<Double3, 4> value{};
    std::array<Double3, 4> slope{};
};

template <class Net>
RowSums rowSums(const Net& net, double a) {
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
    std::vector<int> columns[2];  // of the lattice: u below 1/2, then the others
    std::vector<int> rows[2];
};

LatticeScratch& scratch() {
    thread_local LatticeScratch s;
    return s;
}

// The record's (a, b) of the face's (u, v): each depends on one of them.
bool firstFollowsU(int rotation) { return rotation < 0 || rotation % 2 == 0; }

// A net's frame in the face: turned by `rotation` (none for -1) and scaled
// by `scale`, 1 for a whole face and 2 for a quadrant.
struct NetFrame {
    int rotation;
    double scale;

    double coordinate(double u, double v, bool first) const {
        if (rotation < 0) return first ? u : v;
        double a = 0.0;
        double b = 0.0;
        rotateToFrame(rotation, u, v, scale, a, b);
        return first ? a : b;
    }
};

// The position's sums do not depend on the derivatives': without them it
// is the same to the bit.
void sumPoint(const RowSums& rows, const ColumnWeights& w, const NetFrame& frame, bool derivatives,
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
    if (frame.rotation >= 0) {
        rotateDerivativesBack(frame.rotation, Pa, Pb, frame.scale, out.Pu, out.Pv);
    } else {
        out.Pu = Pa;
        out.Pv = Pb;
    }
}

// Lattice points (columns[i], rows[j]) from one regular net, in the sums
// the single evaluation makes: its rows along the net's first coordinate,
// then down the rows.
template <class Net>
void evaluateNetLattice(const Net& net, const NetFrame& frame, const Lattice& lattice,
                        const std::vector<int>& columns, const std::vector<int>& rows,
                        bool derivatives, PointResult* results) {
    const bool aFromU = firstFollowsU(frame.rotation);
    const std::vector<int>& along = aFromU ? columns : rows;
    const std::vector<int>& across = aFromU ? rows : columns;
    LatticeScratch& s = scratch();
    s.sums.resize(along.size());
    s.weights.resize(across.size());
    for (std::size_t i = 0; i < along.size(); ++i) {
        const double u = lattice.us[aFromU ? along[i] : 0];
        const double v = lattice.vs[aFromU ? 0 : along[i]];
        s.sums[i] = rowSums(net, frame.coordinate(u, v, true));
    }
    for (std::size_t j = 0; j < across.size(); ++j) {
        const double u = lattice.us[aFromU ? 0 : across[j]];
        const double v = lattice.vs[aFromU ? across[j] : 0];
        ColumnWeights& w = s.weights[j];
        cubicBSplineWeightsD(frame.coordinate(u, v, false), w.B, w.D);
    }
    for (std::size_t j = 0; j < rows.size(); ++j)
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::size_t ia = aFromU ? i : j;
            const std::size_t ib = aFromU ? j : i;
            sumPoint(s.sums[ia], s.weights[ib], frame, derivatives,
                     results[rows[j] * lattice.nu + columns[i]]);
        }
}

// Positions of every point from one whole-face record.
void evaluateFaceRecord(const FacePatchView<Float3>& record, const Lattice& lattice,
                        bool derivatives, PointResult* results) {
    LatticeScratch& s = scratch();
    s.columns[0].resize(static_cast<std::size_t>(lattice.nu));
    s.rows[0].resize(static_cast<std::size_t>(lattice.nv));
    std::iota(s.columns[0].begin(), s.columns[0].end(), 0);
    std::iota(s.rows[0].begin(), s.rows[0].end(), 0);
    evaluateNetLattice(record, {record.rotation, 1.0}, lattice, s.columns[0], s.rows[0],
                       derivatives, results);
}

bool curvatureAt(const PatchSource& source, double u, double v, PointResult& out) {
    return evaluateCurvatureSource(source, u, v, out.curvatureU, out.curvatureV) &&
           std::isfinite(out.curvatureU) && std::isfinite(out.curvatureV);
}

// A quadrant record's origin added back in double, as the single
// evaluation adds it.
void addOrigin(const Float3& origin, Double3& P) {
    for (std::size_t d = 0; d < 3; ++d) P[d] += origin[d];
}

bool isKnownKind(int kind) { return kind == RegularPatch || isEigenKind(kind); }

// The sub-patch nets one extraordinary quadrant record has met on this
// face, each built once.
struct QuadrantNets {
    SubPatchNet<Float3> nets[kSubPatchSlots];
    signed char state[kSubPatchSlots];  // 1 built, -1 not buildable, 0 not yet

    void clear() { std::fill(std::begin(state), std::end(state), 0); }

    const SubPatchNet<Float3>* net(const QuadrantPatchView<Float3>& record,
                                   const RecordSlots& slots, const SubPatch& sub) {
        const int slot = subPatchSlot(sub.level, sub.block);
        signed char& known = state[slot];
        if (known == 0) {
            // A stored record's stored net, or one built here without storing it.
            const SubPatchNet<Float3>* stored = slots.storedSubPatchNet(record, sub);
            QuadrantPatchView<Float3> unstored = record;
            unstored.derived = nullptr;
            const SubPatchNet<Float3>* built =
                stored ? stored : slots.subPatchNet(unstored, sub, nets[slot]);
            if (built && built != &nets[slot]) nets[slot] = *built;
            known = built ? 1 : -1;
        }
        return known > 0 ? &nets[slot] : nullptr;
    }
};

struct FaceBuffers {
    FacePatchRecord<Float3> face;
    QuadrantPatchRecord<Float3> quadrants[4];
    QuadrantNets nets[4];
    FaceQuadrantGather gather;
};

FaceBuffers& faceBuffers() {
    thread_local FaceBuffers b;
    return b;
}

// An extraordinary record's point from a sub-patch net, in the operations
// evalQuadrantRecord makes of it; false where it uses no net.
bool netPoint(const QuadrantPatchView<Float3>& record, const RecordSlots& slots, QuadrantNets& nets,
              int q, double s, double t, bool derivatives, PointResult& out) {
    const bool swapped = isBoundaryKind(record.kind) && record.transposed;
    const SubPatch sub = swapped ? selectSubPatch(t, s) : selectSubPatch(s, t);
    if (sub.corner || sub.level >= kSubPatchLevels) return false;
    const SubPatchNet<Float3>* net = nets.net(record, slots, sub);
    if (!net) return false;
    Double3 Ps, Pt;
    if (!derivatives)
        evalSubPatchNetValue(*net, sub, out.P);
    else if (swapped)
        evalSubPatchNet(*net, sub, out.P, Pt, Ps);
    else
        evalSubPatchNet(*net, sub, out.P, Ps, Pt);
    addOrigin(record.origin, out.P);
    if (derivatives) fromQuadrantFrame(q, Ps, Pt, out.Pu, out.Pv);
    return true;
}

}  // namespace

// A lattice builds several nets of each extraordinary record it meets.
FaceLattices::FaceLattices(const PointMesh& m, int cell) : m_(m), cell_(cell) { keepSplitRows(); }

// The order of fetchRecords: a stored whole-face record, a gathered one
// unless the face is known to have none, then the quadrants'.
void FaceLattices::fetchFace() {
    fetched_ = true;
    if (m_.plain.gather.mesh.hasNonQuads.load()) return;
    RecordSlots& records = m_.plain.records;
    face_ = records.findCellPatch(cell_, sharedPoints<Float3>(m_.plain));
    if (face_.points || records.isNotWhole<Float3>(cell_)) return;
    FacePatchRecord<Float3>& gathered = faceBuffers().face;
    if (gatherFacePatch(m_.plain.gather, cell_, gathered))
        face_ = viewOf(gathered);
    else
        records.markNotWhole<Float3>(cell_);
}

bool FaceLattices::quadrant(int q) {
    signed char& state = quadrantState_[q];
    if (state != 0) return state > 0;
    const RecordSlots& records = m_.plain.records;
    QuadrantPatchView<Float3>& view = quadrants_[q];
    view = records.findQuadrantPatch<Float3>(cell_, q);
    bool usable = view.points != nullptr && isKnownKind(view.kind);
    if (view.points && !usable) reportMessage(RecordSpace<Float3>::kEmptyEntryMessage, cell_, q);
    if (!view.points) {
        FaceBuffers& buffers = faceBuffers();
        if (!gatherStarted_) buffers.gather.start(m_.plain.gather, cell_);
        gatherStarted_ = true;
        QuadrantPatchRecord<Float3>& gathered = buffers.quadrants[q];
        usable = buffers.gather.gather(q, gathered);
        if (usable) view = viewOf(gathered);
    }
    if (usable && isEigenKind(view.kind)) faceBuffers().nets[q].clear();
    state = usable ? 1 : -1;
    return usable;
}

bool FaceLattices::quadrantPoint(int q, double u, double v, const PointRequest& request,
                                 PointResult& out) {
    if (!quadrant(q)) return false;
    const QuadrantPatchView<Float3>& record = quadrants_[q];
    const RecordSlots& slots = m_.plain.records;
    const bool derivatives = request.derivatives || request.curvature;
    double s = 0.0;
    double t = 0.0;
    toQuadrantFrame(q, u, v, s, t);
    if (record.kind == RegularPatch && !derivatives) {
        evalRegularPatchValue(record.points, s, t, out.P);
        addOrigin(record.origin, out.P);
    } else if (record.kind == RegularPatch) {
        Double3 Ps, Pt;
        evalRegularPatch(record.points, s, t, out.P, Ps, Pt);
        addOrigin(record.origin, out.P);
        fromQuadrantFrame(q, Ps, Pt, out.Pu, out.Pv);
    } else if (!netPoint(record, slots, faceBuffers().nets[q], q, s, t, derivatives, out)) {
        evalQuadrantRecord(record, slots, q, u, v, true, out.P, out.Pu, out.Pv);
    }
    if (!positionIsFinite(out.P, out.Pu, out.Pv, derivatives)) return false;
    if (!request.curvature) return true;
    PatchSource source;
    source.cell = cell_;
    source.slots = &slots;
    source.quadrantPatch = record;
    return curvatureAt(source, u, v, out);
}

void FaceLattices::positions(const Lattice& lattice, const PointRequest& request,
                             PointResult* results, bool* ok) {
    const int count = lattice.count();
    if (m_.creases.isCreased(cell_) || m_.creased.hasRefinedCorners(m_.creasedMesh(), cell_)) {
        // Sub-face records differ from point to point: the single path,
        // with derivatives, which a record's first evaluation uses anyway.
        PointRequest positions = request;
        positions.uv = false;
        positions.position = positions.derivatives = true;
        for (int p = 0; p < count; ++p)
            ok[p] = evaluatePoint(m_, cell_, lattice.u(p), lattice.v(p), positions, results[p]);
        return;
    }
    if (!fetched_) fetchFace();
    if (face_.points) {
        evaluateFaceRecord(face_, lattice, request.derivatives, results);
        PatchSource source;
        source.cell = cell_;
        source.slots = &m_.plain.records;
        source.facePatch = face_;
        for (int p = 0; p < count; ++p) {
            PointResult& out = results[p];
            ok[p] = positionIsFinite(out.P, out.Pu, out.Pv, request.derivatives) &&
                    (!request.curvature || curvatureAt(source, lattice.u(p), lattice.v(p), out));
        }
        return;
    }
    LatticeScratch& s = scratch();
    for (int h = 0; h < 2; ++h) {
        s.columns[h].clear();
        s.rows[h].clear();
    }
    for (int i = 0; i < lattice.nu; ++i) s.columns[lattice.us[i] < 0.5 ? 0 : 1].push_back(i);
    for (int j = 0; j < lattice.nv; ++j) s.rows[lattice.vs[j] < 0.5 ? 0 : 1].push_back(j);
    for (int q = 0; q < 4; ++q) {
        // The halves of quadrantOf.
        const std::vector<int>& columns = s.columns[q == 1 || q == 2 ? 1 : 0];
        const std::vector<int>& rows = s.rows[q < 2 ? 0 : 1];
        if (columns.empty() || rows.empty()) continue;
        if (quadrant(q) && quadrants_[q].kind == RegularPatch && !request.curvature) {
            evaluateNetLattice(quadrants_[q].points, {q, 2.0}, lattice, columns, rows,
                               request.derivatives, results);
            for (int j : rows)
                for (int i : columns) {
                    PointResult& out = results[j * lattice.nu + i];
                    addOrigin(quadrants_[q].origin, out.P);
                    ok[j * lattice.nu + i] =
                        positionIsFinite(out.P, out.Pu, out.Pv, request.derivatives);
                }
            continue;
        }
        for (int j : rows)
            for (int i : columns) {
                const int p = j * lattice.nu + i;
                ok[p] = quadrantPoint(q, lattice.us[i], lattice.vs[j], request, results[p]);
            }
    }
}

int FaceLattices::evaluate(const Lattice& lattice, const PointRequest& request,
                           PointResult* results, bool* ok) {
    const int count = lattice.count();
    if (count <= 0) return 0;
    if (!m_.creased.admits(m_.creasedMesh(), cell_)) {
        for (int p = 0; p < count; ++p) ok[p] = false;
        return 0;
    }
    positions(lattice, request, results, ok);
    int succeeded = 0;
    PointRequest uvOnly;
    uvOnly.uv = true;
    for (int p = 0; p < count; ++p) {
        if (ok[p] && request.uv) {
            PointResult uv;
            ok[p] = evaluatePoint(m_, cell_, lattice.u(p), lattice.v(p), uvOnly, uv);
            results[p].uv = uv.uv;
        }
        succeeded += ok[p] ? 1 : 0;
    }
    return succeeded;
}

int evaluateLattice(const PointMesh& m, int cell, const Lattice& lattice,
                    const PointRequest& request, PointResult* results, bool* ok) {
    return FaceLattices(m, cell).evaluate(lattice, request, results, ok);
}

}  // namespace qelsubd
