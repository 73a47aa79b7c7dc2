// Evaluation of a face of the current mesh from its patch records: found in
// the record slots, or gathered on a miss and published.
#ifndef QELSUBD_EVAL_EVALUATION_H
#define QELSUBD_EVAL_EVALUATION_H

#include "eval/PatchRecordEval.h"
#include "eval/RecordSlots.h"
#include "gather/GatherSpace.h"
#include "gather/Gathering.h"

namespace qelsubd {

/// What evaluation reads and the caches it fills. The topology must be
/// built, and the caller holds what keeps the mesh from changing.
struct EvalMesh {
    GatherMesh gather;
    RecordSlots& records;
};

/// The points that whole-face records of the mesh's own points index.
template <class Point>
const Point* sharedPoints(const EvalMesh& m) {
    return GatherSpace<Point>::points(m.gather.mesh);
}

/// The position record that covers a point (see RecordsAt), with where it
/// came from.
struct PatchSource : RecordsAt<Float3> {
    int cell = 0;                        // the face of the current mesh
    const RecordSlots* slots = nullptr;  // keeps the sub-patch nets of stored records
    // The record's face is a sub-face of the cell, this many times smaller
    // along u and v.
    double derivativeScale = 1.0;
    // Where the record's points have their origin.
    Double3 origin{};
};

/// The record of the point type covering (u, v) of `cell`: found, or
/// gathered and published. The whole-face record is looked for only with
/// `wholeFaces`. False, with a message for a broken cache entry (or for a
/// non-quad, where the space refuses them), when there is none.
template <class Point>
bool fetchRecords(const EvalMesh& m, int cell, double u, double v, bool wholeFaces,
                  RecordsAt<Point>& at);

/// The position record covering (u, v) of `cell`; false, with a message for
/// a non-quad or a broken cache entry, when there is none.
bool fetchPositionPatch(const EvalMesh& m, int cell, double u, double v, PatchSource& source);
/// Position and, when asked for, derivatives in the record's (u, v), the
/// derivatives scaled to the cell's and the position moved to its origin.
void evaluatePositionSource(const PatchSource& source, double u, double v, bool wantDerivatives,
                            Double3& P, Double3& Pu, Double3& Pv);
/// Curvature along the face's u and v; false when it is not defined there.
bool evaluateCurvatureSource(const PatchSource& source, double u, double v, double& curvatureU,
                             double& curvatureV);
/// Limit texture coordinate at (u, v) of `cell` of an all-quad mesh.
bool evaluateUVOfCell(const EvalMesh& m, int cell, double u, double v, Double2& uv);

/// Every position record of `face` is stored: its whole-face record (when
/// `wholeFaces`, the mesh being all quads) or those of its four quadrants.
bool positionRecordsInPlace(const RecordSlots& records, int face, bool wholeFaces);
/// Gathers and stores the position records of `face` unless the budget is
/// spent; true when they are all in place.
bool preparePositionRecords(const EvalMesh& m, int face, bool wholeFaces);
/// The same for texture records; true when the whole-face one is stored.
bool prepareUVRecords(const EvalMesh& m, int face);

}  // namespace qelsubd

#endif
