// Records of a face found in its slots, or gathered and published: one
// algorithm for positions and texture coordinates.
#include <cstddef>

#include "base/Messages.h"
#include "eval/EvalThreadBuffers.h"
#include "eval/Evaluation.h"
#include "gather/GatherSpace.h"
#include "patch/QuadrantFrame.h"

namespace qelsubd {

namespace {

// A stored record of any other kind counts as an empty entry: fetchRecords reports it and fails
// instead of gathering again.
bool isKnownKind(int kind) { return kind == RegularPatch || isEigenKind(kind); }

// A whole-face record published or, past the budget, the thread's own.
template <class Point>
bool gatherWholeFace(const EvalMesh& m, int cell, RecordsAt<Point>& at) {
    FacePatchRecord<Point>& gathered = threadRecords<Point>().face;
    if (!gatherFacePatch(m.gather, cell, gathered)) {
        // Remembered per cell and point type, so later fetches skip this attempt and go straight
        // to the quadrant.
        m.records.markNotWhole<Point>(cell);
        return false;
    }
    // A net of the mesh's own points keeps only their indices.
    at.facePatch = gathered.indices.size() == 16
                       ? m.records.storeSharedCellPatch(cell, gathered.rotation, gathered.indices,
                                                        sharedPoints<Point>(m))
                       : m.records.storeCellPatch(cell, gathered.rotation, gathered.points);
    // No points in the returned view means nothing was stored; the view then points into the
    // thread's buffer, which its next gathering overwrites.
    if (!at.isFace()) at.facePatch = viewOf(gathered);
    return true;
}

// Unlike a whole face, a quadrant that fails to gather is not marked here, so the next fetch tries
// it again.
template <class Point>
bool gatherQuadrant(const EvalMesh& m, int cell, int q, RecordsAt<Point>& at) {
    QuadrantPatchRecord<Point>& gathered = threadRecords<Point>().quadrant;
    if (!gatherQuadrantPatch(m.gather, cell, q, gathered)) return false;
    at.quadrantPatch =
        m.records.storeQuadrantPatch(cell, q, gathered.kind, gathered.valence, gathered.k,
                                     gathered.transposed, gathered.points, gathered.origin);
    if (at.quadrantPatch.points == nullptr) at.quadrantPatch = viewOf(gathered);
    return true;
}

}  // namespace

// Looks in the slots first, whole face before quadrant, then gathers in the same order. `at` must
// come in empty: without wholeFaces its facePatch is never written, and leftover points there
// would make isFace() true for a quadrant record.
template <class Point>
bool fetchRecords(const EvalMesh& m, int cell, double u, double v, bool wholeFaces,
                  RecordsAt<Point>& at) {
    RecordSlots& records = m.records;
    if (wholeFaces) {
        at.facePatch = records.findCellPatch(cell, sharedPoints<Point>(m));
        if (at.isFace()) return true;
    }
    const int q = quadrantOf(u, v);
    at.quadrantPatch = records.findQuadrantPatch<Point>(cell, q);
    if (at.quadrantPatch.points != nullptr) {
        if (isKnownKind(at.quadrantPatch.kind)) return true;
        reportMessage(RecordSpace<Point>::kEmptyEntryMessage, cell, q);
        return false;
    }
    // Checked only after the slots miss, so a hit does not pay for it.
    if (RecordSpace<Point>::kRefusesNonQuads) {
        const int corners = m.gather.mesh.faceVertexCounts[static_cast<std::size_t>(cell)];
        if (corners != 4) {
            reportMessage("Subd::eval(%d, %f, %f) called on a non-quad with %d verts\n", cell, u, v,
                          corners);
            return false;
        }
    }
    // Set before gathering, so it stays true on failure too and means something only when the
    // fetch succeeds.
    at.fresh = true;
    if (wholeFaces && !records.isNotWhole<Point>(cell) && gatherWholeFace(m, cell, at)) return true;
    return gatherQuadrant(m, cell, q, at);
}

// The template's body is visible only here, so other sources link against these two
// instantiations.
template bool fetchRecords(const EvalMesh&, int, double, double, bool, RecordsAt<Float3>&);
template bool fetchRecords(const EvalMesh&, int, double, double, bool, RecordsAt<Float2>&);

}  // namespace qelsubd
