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

// Tries the cheapest form first: a stored or newly built sub-patch net, then the eigenbasis sum
// that fits the record's kind. Derivatives are computed in every case and come out in the
// quadrant's frame, not the face's.
template <class Point>
void evalExtraordinary(const QuadrantPatchView<Point>& record, const RecordSlots& slots, double s,
                       double t, RecordValue<Point>& P, RecordValue<Point>& Ps,
                       RecordValue<Point>& Pt) {
    using Space = RecordSpace<Point>;
    // A transposed record's frame is (U, V) = (t, s): its derivatives land
    // swapped.
    const bool swapped = isBoundaryKind(record.kind) && record.transposed;
    // The sub-patch is chosen in the record's own frame, so a transposed record looks up (0.6,
    // 0.2) for s = 0.2, t = 0.6.
    const SubPatch sub = swapped ? selectSubPatch(t, s) : selectSubPatch(s, t);
    // The thread's scratch net only when the record keeps none.
    const SubPatchNet<Point>* net = hasNet(sub) ? slots.storedSubPatchNet(record, sub) : nullptr;
    // The scratch net is overwritten by the next call on this thread that needs it, which is
    // harmless because it is used up before this one returns.
    if (!net && hasNet(sub)) net = slots.subPatchNet(record, sub, threadRecords<Point>().net);
    const Point* points = record.points;
    if (net) {
        if (swapped)
            Space::subPatchNet(*net, sub, P, Pt, Ps);
        else
            Space::subPatchNet(*net, sub, P, Ps, Pt);
    } else if (const CornerEigenView* corner =
                   cornerEigenOf(record.kind, record.valence, record.k)) {
        // Both the arguments and the derivative outputs change places; exchanging only one of the
        // pairs would give derivatives along the wrong axes.
        if (swapped)
            Space::corner(*corner, points, t, s, P, Pt, Ps);
        else
            Space::corner(*corner, points, s, t, P, Ps, Pt);
    } else if (record.kind == InteriorPatch) {
        // Interior records have no transposed form, so this case needs no exchange.
        Space::interior(record.valence, points, s, t, P, Ps, Pt);
    } else if (swapped) {
        Space::boundary(record.valence, record.k, points, record.count, t, s, P, Pt, Ps);
    } else {
        Space::boundary(record.valence, record.k, points, record.count, s, t, P, Ps, Pt);
    }
    // Every branch above sums points relative to the origin, so the shift is made once here, for
    // the position only.
    addOrigin(record.origin, P);
}

}  // namespace

// Expects q to be the quadrant that holds (u, v) and turns the point into that quadrant's frame
// itself. An unknown kind returns false with the outputs untouched. Extraordinary kinds ignore
// wantDerivatives: where the point type has derivatives, Pu and Pv are written even when they were
// not asked for.
template <class Point>
bool evalQuadrantRecord(const QuadrantPatchView<Point>& record, const RecordSlots& slots, int q,
                        double u, double v, bool wantDerivatives, RecordValue<Point>& P,
                        RecordValue<Point>& Pu, RecordValue<Point>& Pv) {
    using Space = RecordSpace<Point>;
    double s = 0.0;
    double t = 0.0;
    toQuadrantFrame(q, u, v, s, t);
    RecordValue<Point> Ps;
    RecordValue<Point> Pt;
    switch (record.kind) {
        case RegularPatch:
            // Point types without derivatives always leave here, whatever the caller asked for.
            if (!Space::kDerivatives || !wantDerivatives) {
                Space::regularValue(record.points, s, t, P);
                addOrigin(record.origin, P);
                return true;
            }
            // Resolved at compile time, so a point type without derivatives needs no such function
            // in its record space.
            if constexpr (Space::kDerivatives) Space::regular(record.points, s, t, P, Ps, Pt);
            addOrigin(record.origin, P);
            break;
        case InteriorPatch:
        case BoundaryPatch:
        case InteriorCornerPatch:
        case BoundaryCornerPatch:
        case BoundaryDartPatch: evalExtraordinary(record, slots, s, t, P, Ps, Pt); break;
        default: return false;
    }
    // Turns the derivatives from the quadrant's axes to the face's u and v.
    if constexpr (Space::kDerivatives) fromQuadrantFrame(q, Ps, Pt, Pu, Pv);
    return true;
}

template <class Point>
void evalRecordsAt(const RecordsAt<Point>& at, const RecordSlots& slots, double u, double v,
                   bool wantDerivatives, RecordValue<Point>& P, RecordValue<Point>& Pu,
                   RecordValue<Point>& Pv) {
    // A whole-face record needs neither a quadrant nor the slots, which serve only to find or
    // build sub-patch nets.
    if (at.isFace())
        evalFaceRecord(at.facePatch, u, v, wantDerivatives, P, Pu, Pv);
    else
        evalQuadrantRecord(at.quadrantPatch, slots, quadrantOf(u, v), u, v, wantDerivatives, P, Pu,
                           Pv);
}

// The two point types of the records.
#define QELSUBD_RECORD_EVAL_OF(Point)                                                              \
    template bool evalQuadrantRecord(const QuadrantPatchView<Point>&, const RecordSlots&, int,     \
                                     double, double, bool, RecordValue<Point>&,                    \
                                     RecordValue<Point>&, RecordValue<Point>&);                    \
    template void evalRecordsAt(const RecordsAt<Point>&, const RecordSlots&, double, double, bool, \
                                RecordValue<Point>&, RecordValue<Point>&, RecordValue<Point>&);
// The template bodies are in this source file, so the types other sources link against must be
// instantiated here; a new point type needs its own line.
QELSUBD_RECORD_EVAL_OF(Float3)
QELSUBD_RECORD_EVAL_OF(Float2)
#undef QELSUBD_RECORD_EVAL_OF

}  // namespace qelsubd
