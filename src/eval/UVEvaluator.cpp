// Limit texture coordinate of a face of the current mesh.
#include <cstdio>

#include "eval/EvalThreadBuffers.h"
#include "eval/Evaluation.h"
#include "eval/PatchRecordEval.h"
#include "patch/QuadrantFrame.h"

namespace qelsubd {

namespace {

const char* const kEmptyUVEntryMessage =
    "empty UV cache entry for faceId %d, cell %d (this should not happen)\n";

}  // namespace

bool evaluateUVOfCell(const EvalMesh& m, int cell, double u, double v, Float2& uv) {
    const MeshArrays& mesh = m.gather.mesh;
    const Topology& topology = m.gather.topology;
    // Without usable texture coordinates (all of them one point, as in the
    // form without texture coordinates even after refinement, or indices
    // outside the list) the texture-space neighbourhoods are degenerate and
    // are never walked: the limit is that one point, or (0, 0).
    if (mesh.uvs.empty() || !topology.hasUVTopology || topology.hasUniformUVs) {
        uv = mesh.uvs.empty() ? Float2{0.0f, 0.0f} : mesh.uvs[0];
        return true;
    }

    RecordCaches& records = m.records;
    EvalThreadBuffers& buffers = evalThreadBuffers();
    if (records.findCellUVPatch(cell, buffers.faceUVPatch)) {
        evalFaceRecordUV(buffers.faceUVPatch, u, v, uv);
        return true;
    }
    const int q = quadrantOf(u, v);
    QuadrantPatchRecord<Float2>& quadrant = buffers.quadrantUVPatch;
    if (records.findQuadrantUVPatch(cell, q, quadrant)) {
        if (evalQuadrantRecordUV(quadrant, q, u, v, uv)) return true;
        std::printf(kEmptyUVEntryMessage, cell, q);
        return false;
    }
    if (gatherFacePatchUV(m.gather, cell, buffers.gatheredFaceUV)) {
        const FacePatchRecord<Float2>& gathered = buffers.gatheredFaceUV;
        evalFaceRecordUV(gathered, u, v, uv);
        records.storeCellUVPatch(cell, gathered.rotation, gathered.points);
        return true;
    }
    QuadrantPatchRecord<Float2>& gathered = buffers.gatheredQuadrantUV;
    if (!gatherQuadrantPatchUV(m.gather, cell, q, gathered)) return false;
    evalQuadrantRecordUV(gathered, q, u, v, uv);
    records.storeQuadrantUVPatch(cell, q, gathered.kind, gathered.valence, gathered.k,
                                 gathered.transposed, gathered.points);
    return true;
}

}  // namespace qelsubd
