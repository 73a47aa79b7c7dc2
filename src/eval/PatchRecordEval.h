// Evaluation of cached or freshly gathered records at a face's (u, v),
// with derivatives turned back into that (u, v).
#ifndef QELSUBD_EVAL_PATCH_RECORD_EVAL_H
#define QELSUBD_EVAL_PATCH_RECORD_EVAL_H

#include "base/PointTypes.h"
#include "eval/RecordSlots.h"
#include "patch/PatchRecords.h"

namespace qelsubd {

/// Whole-face position record at (u, v) of the face.
void evalFaceRecord(const FacePatchView<Float3>& record, double u, double v, bool wantDerivatives,
                    Double3& P, Double3& Pu, Double3& Pv);
/// Quadrant position record of quadrant q at (u, v) of the face; false for
/// a record of no known kind. Extraordinary records are evaluated through
/// their sub-patch nets, which `slots` keeps with a stored record, and
/// through the eigenbasis sum at the vertex and below the levels of the
/// nets.
bool evalQuadrantRecord(const QuadrantPatchView<Float3>& record, const RecordSlots& slots, int q,
                        double u, double v, bool wantDerivatives, Double3& P, Double3& Pu,
                        Double3& Pv);

void evalFaceRecordUV(const FacePatchView<Float2>& record, double u, double v, Double2& P);
bool evalQuadrantRecordUV(const QuadrantPatchView<Float2>& record, const RecordSlots& slots, int q,
                          double u, double v, Double2& P);

}  // namespace qelsubd

#endif
