// Per-thread records: the ones a cache lookup copies into, and apart from
// them the ones a gathering fills. Only lookups write the first ones, by
// assignment, so their point vectors keep their capacity and an evaluation
// that hits a cache allocates nothing.
#ifndef QELSUBD_EVAL_EVAL_THREAD_BUFFERS_H
#define QELSUBD_EVAL_EVAL_THREAD_BUFFERS_H

#include "base/PointTypes.h"
#include "patch/PatchRecords.h"

namespace qelsubd {

struct EvalThreadBuffers {
    FacePatchRecord<Float3> facePatch;
    QuadrantPatchRecord<Float3> quadrantPatch;
    FacePatchRecord<Float2> faceUVPatch;
    QuadrantPatchRecord<Float2> quadrantUVPatch;
    // Filled by the gathering on a miss.
    FacePatchRecord<Float3> gatheredFace;
    QuadrantPatchRecord<Float3> gatheredQuadrant;
    FacePatchRecord<Float2> gatheredFaceUV;
    QuadrantPatchRecord<Float2> gatheredQuadrantUV;
};

/// The calling thread's buffers. A buffer is reused by the next evaluation
/// on the same thread, so nothing may keep a reference past one call.
EvalThreadBuffers& evalThreadBuffers();

}  // namespace qelsubd

#endif
