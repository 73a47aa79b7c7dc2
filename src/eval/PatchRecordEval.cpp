// Position and texture-coordinate records evaluated at a face's (u, v).
#include "eval/PatchRecordEval.h"

#include <array>
#include <cstddef>

#include "eval/EvalThreadBuffers.h"
#include "patch/CornerPatch.h"
#include "patch/PatchEval.h"
#include "patch/QuadrantFrame.h"

namespace qelsubd {

namespace {

// The record's origin added in double: exact for the float origin.
template <std::size_t D>
void addOrigin(const std::array<float, D>& origin, std::array<double, D>& P) {
    for (std::size_t d = 0; d < D; ++d) P[d] += origin[d];
}

// Nets exist down to the deepest derivative level; the corner and the
// levels below go through the eigenbasis sum.
bool hasNet(const SubPatch& sub) { return !sub.corner && sub.level < kSubPatchLevels; }

}  // namespace

// Without wantDerivatives, Pu and Pv are left unwritten, so the caller must not read them.
void evalFaceRecord(const FacePatchView<Float3>& record, double u, double v, bool wantDerivatives,
                    Double3& P, Double3& Pu, Double3& Pv) {
    const int r = record.rotation;
    double a = u;
    double b = v;
    // The points are laid out in the record's frame, so the parameters are turned into it first. A
    // negative rotation marks a record that already lies in (u, v).
    if (r >= 0) rotateToFrame(r, u, v, 1.0, a, b);
    if (!wantDerivatives) {
        evalRegularPatchValue(record.points, a, b, P);
        return;
    }
    // These run along the record's a and b; they become the face's Pu and Pv only after the same
    // rotation r is undone.
    Double3 Pa;
    Double3 Pb;
    evalRegularPatch(record.points, a, b, P, Pa, Pb);
    if (r >= 0) {
        rotateDerivativesBack(r, Pa, Pb, 1.0, Pu, Pv);
    } else {
        Pu = Pa;
        Pv = Pb;
    }
}

namespace {

// Tries three routes in turn: the sub-patch net, the corner eigenstructure, then the plain
// interior or boundary sum. Each gives a position relative to record.origin, so all of them meet
// at the addOrigin at the end.
void evalExtraordinary(const QuadrantPatchView<Float3>& record, const RecordSlots& slots, double s,
                       double t, Double3& P, Double3& Ps, Double3& Pt) {
    // A transposed record's frame is (U, V) = (t, s): its derivatives land
    // swapped.
    const bool swapped = isBoundaryKind(record.kind) && record.transposed;
    // The sub-patch must be chosen in the record's own frame. With a transposed record, s = 0.1
    // and t = 0.6 select and evaluate at (0.6, 0.1), and the first derivative that comes back,
    // along U = t, is written to Pt.
    const SubPatch sub = swapped ? selectSubPatch(t, s) : selectSubPatch(s, t);
    // The thread's net is lent as working storage, so the result must be used before the next
    // evaluation on this thread. A null net sends the point on to the eigenbasis routes below.
    const SubPatchNet<Float3>* net =
        hasNet(sub) ? slots.subPatchNet(record, sub, evalThreadBuffers().net) : nullptr;
    const Float3* points = record.points;
    if (net) {
        // sub already holds the swapped parameters, so only the two derivative outputs trade
        // places here; the routes below must swap the parameters as well.
        if (swapped)
            evalSubPatchNet(*net, sub, P, Pt, Ps);
        else
            evalSubPatchNet(*net, sub, P, Ps, Pt);
    } else if (const CornerEigenView* corner =
                   cornerEigenOf(record.kind, record.valence, record.k)) {
        if (swapped)
            evalCornerPatch(*corner, points, t, s, P, Pt, Ps);
        else
            evalCornerPatch(*corner, points, s, t, P, Ps, Pt);
    } else if (record.kind == InteriorPatch) {
        // No swapped variant is needed, because swapped is set only for boundary kinds.
        evalInteriorPatch(record.valence, points, s, t, P, Ps, Pt);
    } else if (swapped) {
        evalBoundaryPatch(record.valence, record.k, points, record.count, t, s, P, Pt, Ps);
    } else {
        evalBoundaryPatch(record.valence, record.k, points, record.count, s, t, P, Ps, Pt);
    }
    // Only the position moves: a constant offset does not change the derivatives.
    addOrigin(record.origin, P);
}

}  // namespace

// A false result leaves P, Pu and Pv unwritten. On success P is set, but Pu and Pv may not be when
// derivatives were not asked for.
bool evalQuadrantRecord(const QuadrantPatchView<Float3>& record, const RecordSlots& slots, int q,
                        double u, double v, bool wantDerivatives, Double3& P, Double3& Pu,
                        Double3& Pv) {
    double s = 0.0;
    double t = 0.0;
    toQuadrantFrame(q, u, v, s, t);
    Double3 Ps;
    Double3 Pt;
    switch (record.kind) {
        case RegularPatch:
            // Only regular records have a value-only shortcut. The extraordinary kinds compute
            // derivatives even when they are not wanted, and then fill Pu and Pv too.
            if (!wantDerivatives) {
                evalRegularPatchValue(record.points, s, t, P);
                return true;
            }
            // No origin is added for a regular record, so its points must already be absolute.
            evalRegularPatch(record.points, s, t, P, Ps, Pt);
            break;
        case InteriorPatch:
        case BoundaryPatch:
        case InteriorCornerPatch:
        case BoundaryCornerPatch:
        case BoundaryDartPatch: evalExtraordinary(record, slots, s, t, P, Ps, Pt); break;
        default: return false;
    }
    // Ps and Pt run along the quadrant's frame, so they are turned back with the same q that took
    // (u, v) into it.
    fromQuadrantFrame(q, Ps, Pt, Pu, Pv);
    return true;
}

void evalFaceRecordUV(const FacePatchView<Float2>& record, double u, double v, Double2& P) {
    double a = u;
    double b = v;
    if (record.rotation >= 0) rotateToFrame(record.rotation, u, v, 1.0, a, b);
    evalRegularPatchUV(record.points, a, b, P);
}

// Follows the same routes as evalExtraordinary but yields only a value, so a transposed record
// needs its parameters swapped and no outputs.
bool evalQuadrantRecordUV(const QuadrantPatchView<Float2>& record, const RecordSlots& slots, int q,
                          double u, double v, Double2& P) {
    double s = 0.0;
    double t = 0.0;
    toQuadrantFrame(q, u, v, s, t);
    const Float2* points = record.points;
    const int count = record.count;
    if (record.kind == RegularPatch) {
        evalRegularPatchUV(points, s, t, P);
        return true;
    }
    // Rejected before any sub-patch is selected, with P still unwritten.
    if (!isEigenKind(record.kind)) return false;
    const bool swapped = isBoundaryKind(record.kind) && record.transposed;
    const SubPatch sub = swapped ? selectSubPatch(t, s) : selectSubPatch(s, t);
    const SubPatchNet<Float2>* net =
        hasNet(sub) ? slots.subPatchNet(record, sub, evalThreadBuffers().netUV) : nullptr;
    // Looked up only when there is no net, since a net takes precedence. A null corner then means
    // the record uses the plain interior or boundary sum.
    const CornerEigenView* corner =
        net ? nullptr : cornerEigenOf(record.kind, record.valence, record.k);
    if (net)
        evalSubPatchNetUVValue(*net, sub, P);
    else if (corner && swapped)
        evalCornerPatchUVValue(*corner, points, t, s, P);
    else if (corner)
        evalCornerPatchUVValue(*corner, points, s, t, P);
    else if (record.kind == InteriorPatch)
        evalInteriorPatchUVValue(record.valence, points, s, t, P);
    else if (swapped)
        evalBoundaryPatchUVValue(record.valence, record.k, points, count, t, s, P);
    else
        evalBoundaryPatchUVValue(record.valence, record.k, points, count, s, t, P);
    addOrigin(record.origin, P);
    return true;
}

}  // namespace qelsubd
