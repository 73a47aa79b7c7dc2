// Evaluation of cached or freshly gathered records at a face's (u, v),
// with derivatives turned back into that (u, v). Written once for
// positions (Point = Float3) and texture coordinates (Float2), which have
// values only: for them wantDerivatives is false and Pu, Pv are left.
#ifndef QELSUBD_EVAL_PATCH_RECORD_EVAL_H
#define QELSUBD_EVAL_PATCH_RECORD_EVAL_H

#include <cstddef>
#include <tuple>

#include "base/PointTypes.h"
#include "eval/RecordSlots.h"
#include "eval/RecordSpace.h"
#include "patch/PatchRecords.h"
#include "patch/QuadrantFrame.h"
#include "patch/RegularPatchSum.h"

namespace qelsubd {

/// The record that covers a point: a whole-face or a quadrant record,
/// published or (past the budget) in the calling thread's buffers, valid
/// until the thread's next gathering; `fresh` when it was just gathered.
template <class Point>
struct RecordsAt {
    FacePatchView<Point> facePatch;
    QuadrantPatchView<Point> quadrantPatch;
    bool fresh = false;
    bool isFace() const { return facePatch.points != nullptr; }
};

/// A whole-face net at (u, v) of the face, its frame turned by `rotation`
/// (none for -1). Inline: the common point's whole evaluation.
template <class Point, class Net>
inline void evalFaceNet(const Net& net, int rotation, double u, double v, bool wantDerivatives,
                        RecordValue<Point>& P, RecordValue<Point>& Pu, RecordValue<Point>& Pv) {
    using Space = RecordSpace<Point>;
    constexpr std::size_t D = std::tuple_size<Point>::value;
    double a = u;
    double b = v;
    if (rotation >= 0) rotateToFrame(rotation, u, v, 1.0, a, b);
    if (!Space::kDerivatives || !wantDerivatives) {
        P = patchValue<D>(net, a, b);
        return;
    }
    if constexpr (Space::kDerivatives) {
        RecordValue<Point> Pa;
        RecordValue<Point> Pb;
        patchValueAndFirst<D>(net, a, b, P, Pa, Pb);
        if (rotation >= 0) {
            rotateDerivativesBack(rotation, Pa, Pb, 1.0, Pu, Pv);
        } else {
            Pu = Pa;
            Pv = Pb;
        }
    }
}

/// Whole-face record at (u, v) of the face, its points copied or shared.
template <class Point>
inline void evalFaceRecord(const FacePatchView<Point>& record, double u, double v,
                           bool wantDerivatives, RecordValue<Point>& P, RecordValue<Point>& Pu,
                           RecordValue<Point>& Pv) {
    if (record.indices)
        evalFaceNet<Point>(SharedNet<Point>{record.points, record.indices}, record.rotation, u, v,
                           wantDerivatives, P, Pu, Pv);
    else
        evalFaceNet<Point>(record.points, record.rotation, u, v, wantDerivatives, P, Pu, Pv);
}
/// Quadrant record of quadrant q at (u, v) of the face; false for a record
/// of no known kind. Extraordinary records are evaluated through their
/// sub-patch nets, which `slots` keeps with a stored record, and through
/// the eigenbasis sum at the vertex and below the levels of the nets.
template <class Point>
bool evalQuadrantRecord(const QuadrantPatchView<Point>& record, const RecordSlots& slots, int q,
                        double u, double v, bool wantDerivatives, RecordValue<Point>& P,
                        RecordValue<Point>& Pu, RecordValue<Point>& Pv);
/// Whichever of the two records covers (u, v).
template <class Point>
void evalRecordsAt(const RecordsAt<Point>& at, const RecordSlots& slots, double u, double v,
                   bool wantDerivatives, RecordValue<Point>& P, RecordValue<Point>& Pu,
                   RecordValue<Point>& Pv);

}  // namespace qelsubd

#endif
