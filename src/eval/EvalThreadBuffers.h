// Per-thread records that a gathering fills: published from there, or
// evaluated from there when the budget is spent. Reused, so their point
// vectors keep their capacity.
#ifndef QELSUBD_EVAL_EVAL_THREAD_BUFFERS_H
#define QELSUBD_EVAL_EVAL_THREAD_BUFFERS_H

#include <tuple>

#include "base/PointTypes.h"
#include "patch/PatchRecords.h"
#include "patch/SubPatchNet.h"

namespace qelsubd {

/// One point type's buffers: Float3 for positions, Float2 for texture
/// coordinates.
template <class Point>
struct GatheredRecords {
    FacePatchRecord<Point> face;
    QuadrantPatchRecord<Point> quadrant;
    // Sub-patch nets of records that are not stored, or past the budget.
    SubPatchNet<Point> net;
};

using EvalThreadBuffers = std::tuple<GatheredRecords<Float3>, GatheredRecords<Float2>>;

/// The calling thread's buffers. A buffer is reused by the next evaluation
/// on the same thread, so nothing may keep a reference past one call.
EvalThreadBuffers& evalThreadBuffers();

template <class Point>
GatheredRecords<Point>& threadRecords() {
    return std::get<GatheredRecords<Point>>(evalThreadBuffers());
}

}  // namespace qelsubd

#endif
