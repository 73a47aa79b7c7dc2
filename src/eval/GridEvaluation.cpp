// Lattice evaluation of one face. Regular nets go through the lattice
// sums, whose operand order is the single evaluation's: the results are
// the single calls' to the bit.
#include "eval/GridEvaluation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <numeric>
#include <vector>

#include "base/Messages.h"
#include "eval/LatticeSums.h"
#include "patch/Curvature.h"
#include "patch/KeptSplitRows.h"
#include "patch/PatchEval.h"
#include "patch/QuadrantFrame.h"
#include "patch/SubPatchNet.h"

namespace qelsubd {

namespace {

// Index lists into a lattice's us and vs, kept per thread so that their capacity survives from
// face to face. The lists have two uses: splitHalves fills both halves, while a whole-face
// evaluation puts every index into the first half. Code that reads them by quadrant must therefore
// call splitHalves first.
struct LatticeScratch {
    std::vector<int> columns[2];  // of the lattice: u below 1/2, then the others
    std::vector<int> rows[2];
};

LatticeScratch& scratch() {
    thread_local LatticeScratch s;
    return s;
}

// The lattice's columns and rows split at 1/2, as quadrantOf splits them.
void splitHalves(const Lattice& lattice) {
    LatticeScratch& s = scratch();
    for (int h = 0; h < 2; ++h) {
        s.columns[h].clear();
        s.rows[h].clear();
    }
    // A value of exactly 1/2 belongs to the upper half: us of 0, 0.5 and 1 give columns {0} and
    // {1, 2}. Every index lands in one list only, so the four quadrants together visit each
    // lattice point once.
    for (int i = 0; i < lattice.nu; ++i) s.columns[lattice.us[i] < 0.5 ? 0 : 1].push_back(i);
    for (int j = 0; j < lattice.nv; ++j) s.rows[lattice.vs[j] < 0.5 ? 0 : 1].push_back(j);
}

// Quadrants are numbered around the face: 0 is low u and low v, 1 high u and low v, 2 high in
// both, 3 low u and high v. So 1 and 2 take the upper columns, and 2 and 3 the upper rows.
const std::vector<int>& quadrantColumns(int q) {
    return scratch().columns[q == 1 || q == 2 ? 1 : 0];
}
const std::vector<int>& quadrantRows(int q) { return scratch().rows[q < 2 ? 0 : 1]; }

// Curvature is tested first because it needs the second derivatives, and that order includes the
// first ones.
SumOrder sumOrder(bool derivatives, bool curvature) {
    return curvature ? SumOrder::Second : derivatives ? SumOrder::First : SumOrder::Value;
}

// A position from its net's sums, with the derivatives and the curvature
// as far as `order` goes, in the operations of evalRegularPatch and
// regularPatchDerivatives; false where the curvature fails.
bool sumPosition(const RowSums<3>& rows, const ColumnWeights& w, const NetFrame& frame,
                 SumOrder order, PointResult& out) {
    out.P = acrossRows(rows.value, w.B);
    // Leaves the derivatives and the curvature of the result as they were.
    if (order == SumOrder::Value) return true;
    PatchDerivatives d;
    // The slope lies in the row sums for the net's first coordinate and in the row weights for the
    // second, so each derivative swaps just one factor of the value sum.
    d.Ps = acrossRows(rows.slope, w.B);
    d.Pt = acrossRows(rows.value, w.D);
    // A turned net gives derivatives along its own axes; they are turned back to the face's u and
    // v and scaled there, by 2 for a quadrant. An unturned net is a whole face and needs neither.
    if (frame.rotation >= 0) {
        rotateDerivativesBack(frame.rotation, d.Ps, d.Pt, frame.scale, out.Pu, out.Pv);
    } else {
        out.Pu = d.Ps;
        out.Pv = d.Pt;
    }
    if (order != SumOrder::Second) return true;
    d.Pss = acrossRows(rows.bend, w.B);
    d.Ptt = acrossRows(rows.value, w.E);
    d.Pst = acrossRows(rows.slope, w.D);
    // Curvature takes the derivatives in the net's own frame, before turning and scaling, together
    // with the directions of that frame, just as the single evaluation does.
    return curvatureFromDerivatives(d, patchDirections(frame.rotation), out.curvatureU,
                                    out.curvatureV) &&
           std::isfinite(out.curvatureU) && std::isfinite(out.curvatureV);
}

// A curvature that is computed but infinite or NaN counts as a failure, the same test sumPosition
// makes.
bool curvatureAt(const PatchSource& source, double u, double v, PointResult& out) {
    return evaluateCurvatureSource(source, u, v, out.curvatureU, out.curvatureV) &&
           std::isfinite(out.curvatureU) && std::isfinite(out.curvatureV);
}

// A quadrant record's origin added back in double, as the single
// evaluation adds it.
template <std::size_t D>
void addOrigin(const std::array<float, D>& origin, std::array<double, D>& P) {
    for (std::size_t d = 0; d < D; ++d) P[d] += origin[d];
}

bool isKnownKind(int kind) { return kind == RegularPatch || isEigenKind(kind); }

// The sub-patch nets one extraordinary quadrant record has met on this
// face, each built once.
struct QuadrantNets {
    SubPatchNet<Float3> nets[kSubPatchSlots];
    signed char state[kSubPatchSlots];  // 1 built, -1 not buildable, 0 not yet

    // Resetting the states is enough: a net left from an earlier face is not read while its state
    // is 0.
    void clear() { std::fill(std::begin(state), std::end(state), 0); }

    // The returned pointer leads into this object's own array, for a stored net as well, so later
    // points in the same sub-patch need no further lookup. Null means that the net could not be
    // built.
    const SubPatchNet<Float3>* net(const QuadrantPatchView<Float3>& record,
                                   const RecordSlots& slots, const SubPatch& sub) {
        const int slot = subPatchSlot(sub.level, sub.block);
        signed char& known = state[slot];
        if (known == 0) {
            // A stored record's stored net, or one built here without storing it.
            const SubPatchNet<Float3>* stored = slots.storedSubPatchNet(record, sub);
            // The copy shares the record's points but has no place for derived nets, so the stored
            // record stays as it is.
            QuadrantPatchView<Float3> unstored = record;
            unstored.derived = nullptr;
            const SubPatchNet<Float3>* built =
                stored ? stored : slots.subPatchNet(unstored, sub, nets[slot]);
            // A net that came from elsewhere is copied in; one built in place is already there.
            if (built && built != &nets[slot]) nets[slot] = *built;
            // A failure is remembered too, so it is not tried again for each further point of the
            // sub-patch.
            known = built ? 1 : -1;
        }
        return known > 0 ? &nets[slot] : nullptr;
    }
};

// Views made from these records point into them, so they stay valid only until the next face is
// gathered on this thread.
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
    // A transposed boundary record has its axes exchanged: a point at s = 0.2, t = 0.6 is looked
    // up at (0.6, 0.2). The derivative outputs below are exchanged to match, so Ps still runs
    // along s.
    const bool swapped = isBoundaryKind(record.kind) && record.transposed;
    const SubPatch sub = swapped ? selectSubPatch(t, s) : selectSubPatch(s, t);
    // The corner itself and the levels too deep for a net are left to the caller, which falls back
    // to evalQuadrantRecord.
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
    // Set before any early return, so that a face without a whole-face record is not looked up
    // again for the next lattice.
    fetched_ = true;
    if (m_.plain.gather.mesh.hasNonQuads.load()) return;
    RecordSlots& records = m_.plain.records;
    face_ = records.findCellPatch(cell_, sharedPoints<Float3>(m_.plain));
    // Either the record was found or the face is already known to have none, and a second
    // gathering would fail again.
    if (face_.points || records.isNotWhole<Float3>(cell_)) return;
    FacePatchRecord<Float3>& gathered = faceBuffers().face;
    if (gatherFacePatch(m_.plain.gather, cell_, gathered))
        face_ = viewOf(gathered);
    else
        records.markNotWhole<Float3>(cell_);
}

// Fetches a quadrant's record on first use and remembers the outcome, failure included. A broken
// stored entry is therefore reported once per face object, and it is not gathered anew in its
// place.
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
        // The quadrants of a face share one started gathering, so it is started only when the
        // first of them is missing from the slots.
        if (!gatherStarted_) buffers.gather.start(m_.plain.gather, cell_);
        gatherStarted_ = true;
        QuadrantPatchRecord<Float3>& gathered = buffers.quadrants[q];
        usable = buffers.gather.gather(q, gathered);
        if (usable) view = viewOf(gathered);
    }
    // The nets belong to the thread and may still hold another face's, so they are reset before
    // this record uses them.
    if (usable && isEigenKind(view.kind)) faceBuffers().nets[q].clear();
    state = usable ? 1 : -1;
    return usable;
}

// Evaluates one point of a quadrant that the lattice sums cannot take, and also gives the failure
// for a quadrant without a usable record.
bool FaceLattices::quadrantPoint(int q, double u, double v, const PointRequest& request,
                                 PointResult& out) {
    if (!quadrant(q)) return false;
    const QuadrantPatchView<Float3>& record = quadrants_[q];
    const RecordSlots& slots = m_.plain.records;
    // Curvature rests on the derivatives, so asking for it alone still computes and checks them.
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
        // Takes the face's u and v, not s and t, because it makes the change of frame itself.
        evalQuadrantRecord(record, slots, q, u, v, true, out.P, out.Pu, out.Pv);
    }
    if (!positionIsFinite(out.P, out.Pu, out.Pv, derivatives)) return false;
    if (!request.curvature) return true;
    // The derivative scale can stay at its default, since curvature does not read it.
    PatchSource source;
    source.cell = cell_;
    source.slots = &slots;
    source.quadrantPatch = record;
    return curvatureAt(source, u, v, out);
}

// Sets ok for every point of the lattice, by one of three routes: point by point on creased or
// refined faces, one sum over the whole-face net, or quadrant by quadrant.
void FaceLattices::positions(const Lattice& lattice, const PointRequest& request,
                             PointResult* results, bool* ok) {
    const int count = lattice.count();
    if (m_.creases.isCreased(cell_) || m_.creased.hasRefinedCorners(m_.creasedMesh(), cell_)) {
        // Sub-face records differ from point to point: the single path,
        // with derivatives, which a record's first evaluation uses anyway.
        PointRequest positions = request;
        // Texture coordinates follow in a separate pass over the points that succeed here.
        positions.uv = false;
        positions.position = positions.derivatives = true;
        for (int p = 0; p < count; ++p)
            ok[p] = evaluatePoint(m_, cell_, lattice.u(p), lattice.v(p), positions, results[p]);
        return;
    }
    if (!fetched_) fetchFace();
    // The whole-face net covers every point, so the index lists are simply 0 to nu - 1 and 0 to nv
    // - 1, with no split at 1/2.
    if (face_.points) {
        std::vector<int>& columns = scratch().columns[0];
        std::vector<int>& rows = scratch().rows[0];
        columns.resize(static_cast<std::size_t>(lattice.nu));
        rows.resize(static_cast<std::size_t>(lattice.nv));
        std::iota(columns.begin(), columns.end(), 0);
        std::iota(rows.begin(), rows.end(), 0);
        const NetFrame frame{face_.rotation, 1.0};
        const SumOrder order = sumOrder(request.derivatives, request.curvature);
        sumNetLattice<3>(face_, frame, lattice, columns, rows, order,
                         [&](const RowSums<3>& sums, const ColumnWeights& w, int p) {
                             PointResult& out = results[p];
                             const bool curvature = sumPosition(sums, w, frame, order, out);
                             ok[p] = positionIsFinite(out.P, out.Pu, out.Pv, request.derivatives) &&
                                     curvature;
                         });
        return;
    }
    splitHalves(lattice);
    // A quadrant point with curvature checks its derivatives too.
    const bool derivatives = request.derivatives || request.curvature;
    const SumOrder order = sumOrder(derivatives, request.curvature);
    for (int q = 0; q < 4; ++q) {
        const std::vector<int>& columns = quadrantColumns(q);
        const std::vector<int>& rows = quadrantRows(q);
        // A quadrant without lattice points is not fetched at all: a lattice with every u below
        // 1/2 touches quadrants 0 and 3 only.
        if (columns.empty() || rows.empty()) continue;
        // When the fetch fails, control goes on to the loop below, where quadrantPoint marks each
        // of the quadrant's points as failed.
        if (quadrant(q) && quadrants_[q].kind == RegularPatch) {
            const QuadrantPatchView<Float3>& record = quadrants_[q];
            const NetFrame frame{q, 2.0};
            sumNetLattice<3>(record.points, frame, lattice, columns, rows, order,
                             [&](const RowSums<3>& sums, const ColumnWeights& w, int p) {
                                 PointResult& out = results[p];
                                 const bool curvature = sumPosition(sums, w, frame, order, out);
                                 // The net's points are relative to the record's origin. The shift
                                 // leaves derivatives and curvature alone, so it can follow them,
                                 // but it must come before the finite check.
                                 addOrigin(record.origin, out.P);
                                 ok[p] = positionIsFinite(out.P, out.Pu, out.Pv, derivatives) &&
                                         curvature;
                             });
            continue;
        }
        for (int j : rows)
            for (int i : columns) {
                // Points run along u first: with nu = 5, column 3 of row 2 is point 13.
                const int p = j * lattice.nu + i;
                ok[p] = quadrantPoint(q, lattice.us[i], lattice.vs[j], request, results[p]);
            }
    }
}

// Texture coordinates of the points where ok[p], from each quadrant's
// record fetched once as the single evaluation fetches it: whole-face and
// regular quadrant records through the lattice sums.
void FaceLattices::textureCoordinates(const Lattice& lattice, PointResult* results, bool* ok) {
    // Reads ok as well as writing it: a point whose position failed stays failed, so ok must be
    // filled before this runs.
    const MeshArrays& mesh = m_.plain.gather.mesh;
    const Topology& topology = m_.plain.gather.topology;
    // The others are cut, refined, constant or refused: the single path.
    const bool ownRecords = !m_.creases.isCreased(cell_) && !mesh.hasNonQuads.load() &&
                            !mesh.uvs.empty() && topology.hasUVTopology && !topology.hasUniformUVs;
    // Split again here, since the position pass may have filled the lists for a whole face or not
    // at all.
    splitHalves(lattice);
    for (int q = 0; q < 4; ++q) {
        const std::vector<int>& columns = quadrantColumns(q);
        const std::vector<int>& rows = quadrantRows(q);
        if (columns.empty() || rows.empty()) continue;
        // The quadrant's first lattice point stands for all of them when choosing the path and the
        // record, because one record covers the whole quadrant.
        const double u0 = lattice.us[columns[0]];
        const double v0 = lattice.vs[rows[0]];
        if (!ownRecords || m_.creased.refinesUVAt(m_.creasedMesh(), cell_, u0, v0)) {
            singleUVs(lattice, columns, rows, results, ok);
            continue;
        }
        RecordsAt<Float2> at;
        const bool fetched = fetchRecords(m_.plain, cell_, u0, v0, true, at);
        // Can only turn ok from true to false. A failed fetch reaches it through the last branch
        // below, with a zero coordinate.
        const auto finish = [&](int p, const Double2& uv) {
            results[p].uv = uv;
            ok[p] = ok[p] && fetched && allFinite(uv);
        };
        const auto fromSums = [&](const RowSums<2>& sums, const ColumnWeights& w, int p) {
            finish(p, acrossRows(sums.value, w.B));
        };
        const auto fromOrigin = [&](const RowSums<2>& sums, const ColumnWeights& w, int p) {
            Double2 uv = acrossRows(sums.value, w.B);
            addOrigin(at.quadrantPatch.origin, uv);
            finish(p, uv);
        };
        // Whole-face points carry no separate origin, so their sums are final; quadrant sums still
        // need theirs.
        if (fetched && at.isFace()) {
            sumNetLattice<2>(at.facePatch, {at.facePatch.rotation, 1.0}, lattice, columns, rows,
                             SumOrder::Value, fromSums);
        } else if (fetched && at.quadrantPatch.kind == RegularPatch) {
            sumNetLattice<2>(at.quadrantPatch.points, {q, 2.0}, lattice, columns, rows,
                             SumOrder::Value, fromOrigin);
        } else {
            for (int j : rows)
                for (int i : columns) {
                    const int p = j * lattice.nu + i;
                    Double2 uv{};
                    Double2 none[2];
                    // The evaluation is skipped where the point has already failed or there is no
                    // record to read.
                    if (fetched && ok[p])
                        evalQuadrantRecord(at.quadrantPatch, m_.plain.records, q, lattice.us[i],
                                           lattice.vs[j], false, uv, none[0], none[1]);
                    finish(p, uv);
                }
        }
    }
}

void FaceLattices::singleUVs(const Lattice& lattice, const std::vector<int>& columns,
                             const std::vector<int>& rows, PointResult* results, bool* ok) {
    PointRequest uvOnly;
    uvOnly.uv = true;
    for (int j : rows)
        for (int i : columns) {
            const int p = j * lattice.nu + i;
            if (!ok[p]) continue;
            // Evaluated into a temporary, so that the position and derivatives already in the
            // result are not disturbed.
            PointResult uv;
            ok[p] = evaluatePoint(m_, cell_, lattice.us[i], lattice.vs[j], uvOnly, uv);
            results[p].uv = uv.uv;
        }
}

int FaceLattices::evaluate(const Lattice& lattice, const PointRequest& request,
                           PointResult* results, bool* ok) {
    const int count = lattice.count();
    if (count <= 0) return 0;
    // A refused cell fails as a whole, before any record is looked up, and the results are not
    // touched.
    if (!m_.creased.admits(m_.creasedMesh(), cell_)) {
        for (int p = 0; p < count; ++p) ok[p] = false;
        return 0;
    }
    // Texture coordinates alone need no position, as in the single path.
    const bool position =
        request.position || request.normal || request.derivatives || request.secondOrder();
    // Positions come first because they set ok for each point. Without them every point starts as
    // good, and the texture pass alone decides.
    if (position)
        positions(lattice, request, results, ok);
    else
        std::fill(ok, ok + count, true);
    if (request.uv) textureCoordinates(lattice, results, ok);
    int succeeded = 0;
    for (int p = 0; p < count; ++p) succeeded += ok[p] ? 1 : 0;
    return succeeded;
}

// The face's records last only for this call. A caller with several lattices on one face can keep
// a FaceLattices and fetch them once.
int evaluateLattice(const PointMesh& m, int cell, const Lattice& lattice,
                    const PointRequest& request, PointResult* results, bool* ok) {
    return FaceLattices(m, cell).evaluate(lattice, request, results, ok);
}

}  // namespace qelsubd
