// Position records of a face: found, or gathered and stored.
#include <cstddef>
#include <cstdio>

#include "eval/EvalThreadBuffers.h"
#include "eval/Evaluation.h"
#include "eval/PatchRecordEval.h"
#include "patch/QuadrantFrame.h"

namespace qelsubd {

namespace {

const char* const kEmptyEntryMessage =
    "empty cache entry for faceId %d, cell %d (this should not happen)\n";

bool isKnownKind(int kind) {
    return kind == RegularPatch || kind == InteriorPatch || kind == BoundaryPatch;
}

}  // namespace

bool fetchPositionPatch(const EvalMesh& m, int cell, double u, double v, PatchSource& source) {
    source = PatchSource{};
    source.cell = cell;
    const MeshArrays& mesh = m.gather.mesh;
    RecordCaches& records = m.records;
    EvalThreadBuffers& buffers = evalThreadBuffers();
    // The whole-face gathering reads its neighbours as quads, which holds
    // only once every face is one.
    const bool wholeFaces = !mesh.hasNonQuads.load();
    if (wholeFaces && records.findCellPatch(cell, buffers.facePatch)) {
        source.facePatch = &buffers.facePatch;
        return true;
    }
    const int q = quadrantOf(u, v);
    if (records.findQuadrantPatch(cell, q, buffers.quadrantPatch)) {
        source.quadrantPatch = &buffers.quadrantPatch;
        if (isKnownKind(buffers.quadrantPatch.kind)) return true;
        std::printf(kEmptyEntryMessage, cell, q);
        return false;
    }
    const int corners = mesh.faceVertexCounts[static_cast<std::size_t>(cell)];
    if (corners != 4) {
        std::printf("Subd::eval(%d, %f, %f) called on a non-quad with %d verts\n", cell, u, v,
                    corners);
        return false;
    }
    source.fresh = true;
    FacePatchRecord<Float3>& gatheredFace = buffers.gatheredFace;
    if (wholeFaces && gatherFacePatch(m.gather, cell, gatheredFace)) {
        source.facePatch = &gatheredFace;
        records.storeCellPatch(cell, gatheredFace.rotation, gatheredFace.points);
        return true;
    }
    QuadrantPatchRecord<Float3>& gathered = buffers.gatheredQuadrant;
    if (!gatherQuadrantPatch(m.gather, cell, q, gathered)) return false;
    source.quadrantPatch = &gathered;
    records.storeQuadrantPatch(cell, q, gathered.kind, gathered.valence, gathered.k,
                               gathered.transposed, gathered.points);
    return true;
}

void evaluatePositionSource(const PatchSource& source, double u, double v, bool wantDerivatives,
                            Float3& P, Float3& Pu, Float3& Pv) {
    // Fresh records are always evaluated with derivatives, so a first call
    // and a later hit give the same position.
    const bool derivatives = wantDerivatives || source.fresh;
    if (source.facePatch != nullptr)
        evalFaceRecord(*source.facePatch, u, v, derivatives, P, Pu, Pv);
    else
        evalQuadrantRecord(*source.quadrantPatch, quadrantOf(u, v), u, v, derivatives, P, Pu, Pv);
}

}  // namespace qelsubd
