// Per-thread records that a gathering fills: published from there, or
// evaluated from there when the budget is spent. Reused, so their point
// vectors keep their capacity.
#ifndef QELSUBD_EVAL_EVAL_THREAD_BUFFERS_H
#define QELSUBD_EVAL_EVAL_THREAD_BUFFERS_H

#include "base/PointTypes.h"
#include "patch/PatchRecords.h"
#include "patch/SubPatchNet.h"

namespace qelsubd {

struct EvalThreadBuffers {
    FacePatchRecord<Float3> gatheredFace;
    QuadrantPatchRecord<Float3> gatheredQuadrant;
    FacePatchRecord<Float2> gatheredFaceUV;
    QuadrantPatchRecord<Float2> gatheredQuadrantUV;
    // Sub-patch nets of records that are not stored, or past the budget.
    SubPatchNet<Float3> net;
    SubPatchNet<Float2> netUV;
};

/// The calling thread's buffers. A buffer is reused by the next evaluation
/// on the same thread, so nothing may keep a reference past one call.
EvalThreadBuffers& evalThreadBuffers();

}  // namespace qelsubd

#endif
