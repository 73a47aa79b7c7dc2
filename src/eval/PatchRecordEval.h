// Evaluation of cached or freshly gathered records at a face's (u, v),
// with derivatives turned back into that (u, v). Written once for
// positions (Point = Float3) and texture coordinates (Float2), which have
// values only: for them wantDerivatives is false and Pu, Pv are left.
#ifndef QELSUBD_EVAL_PATCH_RECORD_EVAL_H
#define QELSUBD_EVAL_PATCH_RECORD_EVAL_H

#include "base/PointTypes.h"
#include "eval/RecordSlots.h"
#include "eval/RecordSpace.h"
#include "patch/PatchRecords.h"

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

/// Whole-face record at (u, v) of the face.
template <class Point>
void evalFaceRecord(const FacePatchView<Point>& record, double u, double v, bool wantDerivatives,
                    RecordValue<Point>& P, RecordValue<Point>& Pu, RecordValue<Point>& Pv);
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
