// Position records of a face: found in its slots, or gathered and published.
#include <cstddef>

#include "base/Messages.h"
#include "eval/EvalThreadBuffers.h"
#include "eval/Evaluation.h"
#include "eval/PatchRecordEval.h"
#include "patch/QuadrantFrame.h"

namespace qelsubd {

namespace {

const char* const kEmptyEntryMessage =
    "empty cache entry for faceId %d, cell %d (this should not happen)\n";

bool isKnownKind(int kind) { return kind == RegularPatch || isEigenKind(kind); }

// A whole-face record published or, past the budget, the thread's own.
bool gatherWholeFace(const EvalMesh& m, int cell, PatchSource& source) {
    FacePatchRecord<Float3>& gathered = evalThreadBuffers().gatheredFace;
    if (!gatherFacePatch(m.gather, cell, gathered)) {
        m.records.markNotWhole(cell, false);
        return false;
    }
    source.facePatch = m.records.storeCellPatch(cell, gathered.rotation, gathered.points);
    if (!source.isFace()) source.facePatch = viewOf(gathered);
    return true;
}

bool gatherQuadrant(const EvalMesh& m, int cell, int q, PatchSource& source) {
    QuadrantPatchRecord<Float3>& gathered = evalThreadBuffers().gatheredQuadrant;
    if (!gatherQuadrantPatch(m.gather, cell, q, gathered)) return false;
    source.quadrantPatch =
        m.records.storeQuadrantPatch(cell, q, gathered.kind, gathered.valence, gathered.k,
                                     gathered.transposed, gathered.points, gathered.origin);
    if (source.quadrantPatch.points == nullptr) source.quadrantPatch = viewOf(gathered);
    return true;
}

}  // namespace

bool fetchPositionPatch(const EvalMesh& m, int cell, double u, double v, PatchSource& source) {
    source = PatchSource{};
    source.cell = cell;
    source.slots = &m.records;
    const MeshArrays& mesh = m.gather.mesh;
    RecordSlots& records = m.records;
    // The whole-face gathering reads its neighbours as quads, which holds
    // only once every face is one.
    const bool wholeFaces = !mesh.hasNonQuads.load();
    if (wholeFaces) {
        source.facePatch = records.findCellPatch(cell);
        if (source.isFace()) return true;
    }
    const int q = quadrantOf(u, v);
    source.quadrantPatch = records.findQuadrantPatch(cell, q);
    if (source.quadrantPatch.points != nullptr) {
        if (isKnownKind(source.quadrantPatch.kind)) return true;
        reportMessage(kEmptyEntryMessage, cell, q);
        return false;
    }
    const int corners = mesh.faceVertexCounts[static_cast<std::size_t>(cell)];
    if (corners != 4) {
        reportMessage("Subd::eval(%d, %f, %f) called on a non-quad with %d verts\n", cell, u, v,
                      corners);
        return false;
    }
    source.fresh = true;
    if (wholeFaces && !records.isNotWhole(cell, false) && gatherWholeFace(m, cell, source))
        return true;
    return gatherQuadrant(m, cell, q, source);
}

void evaluatePositionSource(const PatchSource& source, double u, double v, bool wantDerivatives,
                            Double3& P, Double3& Pu, Double3& Pv) {
    // Fresh records are always evaluated with derivatives, so a first call
    // and a later hit give the same position.
    const bool derivatives = wantDerivatives || source.fresh;
    if (source.isFace())
        evalFaceRecord(source.facePatch, u, v, derivatives, P, Pu, Pv);
    else
        evalQuadrantRecord(source.quadrantPatch, *source.slots, quadrantOf(u, v), u, v, derivatives,
                           P, Pu, Pv);
    // Only sub-face records have a scale and an origin of their own.
    if (source.derivativeScale == 1.0) return;
    for (int k = 0; k < 3; ++k) {
        P[k] += source.origin[k];
        Pu[k] *= source.derivativeScale;
        Pv[k] *= source.derivativeScale;
    }
}

}  // namespace qelsubd
