// Limit texture coordinate of a face of the current mesh.

#include "base/Messages.h"
#include "eval/EvalThreadBuffers.h"
#include "eval/Evaluation.h"
#include "eval/PatchRecordEval.h"
#include "patch/QuadrantFrame.h"

namespace qelsubd {

namespace {

const char* const kEmptyUVEntryMessage =
    "empty UV cache entry for faceId %d, cell %d (this should not happen)\n";

}  // namespace

bool evaluateUVOfCell(const EvalMesh& m, int cell, double u, double v, Double2& uv) {
    const MeshArrays& mesh = m.gather.mesh;
    const Topology& topology = m.gather.topology;
    // Without usable texture coordinates (all of them one point, as in the
    // form without texture coordinates even after refinement, or indices
    // outside the list) the texture-space neighbourhoods are degenerate and
    // are never walked: the limit is that one point, or (0, 0).
    if (mesh.uvs.empty() || !topology.hasUVTopology || topology.hasUniformUVs) {
        uv = mesh.uvs.empty() ? Double2{0.0, 0.0} : Double2{mesh.uvs[0][0], mesh.uvs[0][1]};
        return true;
    }

    RecordSlots& records = m.records;
    EvalThreadBuffers& buffers = evalThreadBuffers();
    const FacePatchView<Float2> face = records.findCellUVPatch(cell);
    if (face.points != nullptr) {
        evalFaceRecordUV(face, u, v, uv);
        return true;
    }
    const int q = quadrantOf(u, v);
    const QuadrantPatchView<Float2> quadrant = records.findQuadrantUVPatch(cell, q);
    if (quadrant.points != nullptr) {
        if (evalQuadrantRecordUV(quadrant, records, q, u, v, uv)) return true;
        reportMessage(kEmptyUVEntryMessage, cell, q);
        return false;
    }
    if (!records.isNotWhole(cell, true)) {
        const FacePatchRecord<Float2>& gathered = buffers.gatheredFaceUV;
        if (gatherFacePatchUV(m.gather, cell, buffers.gatheredFaceUV)) {
            const FacePatchView<Float2> stored =
                records.storeCellUVPatch(cell, gathered.rotation, gathered.points);
            evalFaceRecordUV(stored.points ? stored : viewOf(gathered), u, v, uv);
            return true;
        }
        records.markNotWhole(cell, true);
    }
    QuadrantPatchRecord<Float2>& gathered = buffers.gatheredQuadrantUV;
    if (!gatherQuadrantPatchUV(m.gather, cell, q, gathered)) return false;
    const QuadrantPatchView<Float2> stored =
        records.storeQuadrantUVPatch(cell, q, gathered.kind, gathered.valence, gathered.k,
                                     gathered.transposed, gathered.points, gathered.origin);
    evalQuadrantRecordUV(stored.points ? stored : viewOf(gathered), records, q, u, v, uv);
    return true;
}

}  // namespace qelsubd
