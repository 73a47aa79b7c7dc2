// Limit texture coordinate at (face, u, v).
#include <cmath>
#include <cstdio>

#include "core/QelSubdImpl.h"
#include "eval/EvalThreadBuffers.h"
#include "eval/PatchRecordEval.h"
#include "patch/QuadrantFrame.h"

namespace qelsubd {

namespace {

const char* const kEmptyUVEntryMessage =
    "empty UV cache entry for faceId %d, cell %d (this should not happen)\n";

}  // namespace

bool QelSubdImpl::evaluateLimitUV(int face, double u, double v, float* uv) {
    if (!std::isfinite(u) || !std::isfinite(v)) return false;
    // No logical conversion here: it only ever runs on a mesh with non-quad
    // faces, which this evaluator refuses, so a position evaluation has to
    // convert such a mesh first. The reader side of meshLock keeps a position
    // update that rebuilds the connectivity out for the whole call.
    SharedLockGuard meshGuard(meshLock);
    ensureTopology();
    if (hasNonQuads.load(std::memory_order_acquire)) return false;
    int cell = 0;
    if (!mapEvaluationFace(face, u, v, cell)) return false;
    // Without usable texture coordinates (all of them one point, as in the
    // form without texture coordinates even after refinement, or indices
    // outside the list) the texture-space neighbourhoods are degenerate and
    // are never walked: the limit is that one point, or (0, 0).
    if (uvs.empty() || !hasUVTopology || hasUniformUVs) {
        uv[0] = uvs.empty() ? 0.0f : uvs[0][0];
        uv[1] = uvs.empty() ? 0.0f : uvs[0][1];
        return true;
    }

    EvalThreadBuffers& buffers = evalThreadBuffers();
    Float2 T{};
    if (findCellUVPatch(cell, buffers.faceUVPatch)) {
        evalFaceRecordUV(buffers.faceUVPatch, u, v, T);
    } else {
        const int q = quadrantOf(u, v);
        QuadrantPatchRecord<Float2>& quadrant = buffers.quadrantUVPatch;
        if (findQuadrantUVPatch(cell, q, quadrant)) {
            if (!evalQuadrantRecordUV(quadrant, q, u, v, T)) {
                std::printf(kEmptyUVEntryMessage, cell, q);
                return false;
            }
        } else if (gatherFacePatchUV(cell, buffers.gatheredFaceUV)) {
            const FacePatchRecord<Float2>& gathered = buffers.gatheredFaceUV;
            evalFaceRecordUV(gathered, u, v, T);
            storeCellUVPatch(cell, gathered.rotation, gathered.points);
        } else {
            QuadrantPatchRecord<Float2>& gathered = buffers.gatheredQuadrantUV;
            if (!gatherQuadrantPatchUV(cell, q, gathered)) return false;
            evalQuadrantRecordUV(gathered, q, u, v, T);
            storeQuadrantUVPatch(cell, q, gathered.kind, gathered.valence, gathered.k,
                                 gathered.transposed, gathered.points);
        }
    }
    uv[0] = T[0];
    uv[1] = T[1];
    return true;
}

bool QelSubdImpl::evaluateUV(int face, double u, double v, double* s, double* t) {
    float T[2] = {0.0f, 0.0f};
    const bool result = evaluateLimitUV(face, u, v, T);
    *s = T[0];
    *t = T[1];
    return result;
}

}  // namespace qelsubd
