// Per-thread records that a cache lookup copies into and a gathering fills.
// Their point vectors keep their capacity, so an evaluation that hits a
// cache allocates nothing.
#ifndef QELSUBD_EVAL_EVAL_THREAD_BUFFERS_H
#define QELSUBD_EVAL_EVAL_THREAD_BUFFERS_H

#include "patch/PatchRecords.h"
#include "patch/PointTypes.h"

namespace qelsubd {

struct EvalThreadBuffers {
    FacePatchRecord<Float3> facePatch;
    QuadrantPatchRecord<Float3> quadrantPatch;
    FacePatchRecord<Float2> faceUVPatch;
    QuadrantPatchRecord<Float2> quadrantUVPatch;
};

/// The calling thread's buffers. A buffer is reused by the next evaluation
/// on the same thread, so nothing may keep a reference past one call.
EvalThreadBuffers& evalThreadBuffers();

}  // namespace qelsubd

#endif
