// Limit position and first derivatives at (face, u, v).
#include <cmath>
#include <cstdio>

#include "core/QelSubdImpl.h"
#include "eval/EvalThreadBuffers.h"
#include "eval/PatchRecordEval.h"
#include "patch/QuadrantFrame.h"

namespace qelsubd {

namespace {

const char* const kEmptyEntryMessage =
    "empty cache entry for faceId %d, cell %d (this should not happen)\n";

bool isKnownKind(int kind) {
    return kind == RegularPatch || kind == InteriorPatch || kind == BoundaryPatch;
}

void copyOut(const Float3& from, float* to) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

void widen(const float* from, double* to) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

}  // namespace

bool QelSubdImpl::fetchPositionPatch(int face, double& u, double& v, PatchSource& source) {
    ensureTopology();
    source = PatchSource{};
    if (!mapEvaluationFace(face, u, v, source.cell)) return false;
    const int cell = source.cell;
    EvalThreadBuffers& buffers = evalThreadBuffers();
    // The whole-face gathering reads its neighbours as quads, which holds
    // only once every face is one.
    const bool wholeFaces = !hasNonQuads.load(std::memory_order_acquire);
    if (wholeFaces && findCellPatch(cell, buffers.facePatch)) {
        source.facePatch = &buffers.facePatch;
        return true;
    }
    const int q = quadrantOf(u, v);
    if (findQuadrantPatch(cell, q, buffers.quadrantPatch)) {
        source.quadrantPatch = &buffers.quadrantPatch;
        if (isKnownKind(buffers.quadrantPatch.kind)) return true;
        std::printf(kEmptyEntryMessage, cell, q);
        return false;
    }
    const int corners = faceVertexCounts[static_cast<std::size_t>(cell)];
    if (corners != 4) {
        std::printf("Subd::eval(%d, %f, %f) called on a non-quad with %d verts\n", cell, u, v,
                    corners);
        return false;
    }
    source.fresh = true;
    FacePatchRecord<Float3>& gatheredFace = buffers.gatheredFace;
    if (wholeFaces && gatherFacePatch(cell, gatheredFace)) {
        source.facePatch = &gatheredFace;
        storeCellPatch(cell, gatheredFace.rotation, gatheredFace.points);
        return true;
    }
    QuadrantPatchRecord<Float3>& gathered = buffers.gatheredQuadrant;
    if (!gatherQuadrantPatch(cell, q, gathered)) return false;
    source.quadrantPatch = &gathered;
    storeQuadrantPatch(cell, q, gathered.kind, gathered.valence, gathered.k, gathered.transposed,
                       gathered.points);
    return true;
}

bool QelSubdImpl::prepareEvaluation(double u, double v) {
    if (!std::isfinite(u) || !std::isfinite(v)) return false;
    if (getUseLogicalIds()) ensureLogicalMesh();
    return true;
}

bool QelSubdImpl::evaluateLimitPosition(int face, double u, double v, float* position, float* dPdu,
                                        float* dPdv, bool wantDerivatives) {
    if (!prepareEvaluation(u, v)) return false;
    SharedLockGuard meshGuard(meshLock);
    PatchSource source;
    if (!fetchPositionPatch(face, u, v, source)) return false;
    // Fresh records are always evaluated with derivatives, so a first call
    // and a later hit give the same position.
    const bool derivatives = wantDerivatives || source.fresh;
    Float3 P{};
    Float3 Pu{};
    Float3 Pv{};
    if (source.facePatch != nullptr)
        evalFaceRecord(*source.facePatch, u, v, derivatives, P, Pu, Pv);
    else
        evalQuadrantRecord(*source.quadrantPatch, quadrantOf(u, v), u, v, derivatives, P, Pu, Pv);
    copyOut(P, position);
    copyOut(Pu, dPdu);
    copyOut(Pv, dPdv);
    return true;
}

bool QelSubdImpl::evaluatePosition(int face, double u, double v, double* position, double* dPdu,
                                   double* dPdv) {
    float P[3] = {0.0f, 0.0f, 0.0f};
    float Du[3] = {0.0f, 0.0f, 0.0f};
    float Dv[3] = {0.0f, 0.0f, 0.0f};
    const bool result =
        evaluateLimitPosition(face, u, v, P, Du, Dv, dPdu != nullptr || dPdv != nullptr);
    widen(P, position);
    if (dPdu != nullptr) widen(Du, dPdu);
    if (dPdv != nullptr) widen(Dv, dPdv);
    return result;
}

bool QelSubdImpl::evaluate(int face, double u, double v, double* s, double* t, double* position,
                           double* dPdu, double* dPdv) {
    float P[3] = {0.0f, 0.0f, 0.0f};
    float Du[3] = {0.0f, 0.0f, 0.0f};
    float Dv[3] = {0.0f, 0.0f, 0.0f};
    const bool positionResult =
        evaluateLimitPosition(face, u, v, P, Du, Dv, dPdu != nullptr || dPdv != nullptr);
    widen(P, position);
    if (!positionResult) return false;
    if (dPdu != nullptr) widen(Du, dPdu);
    if (dPdv != nullptr) widen(Dv, dPdv);
    float T[2] = {0.0f, 0.0f};
    const bool uvResult = evaluateLimitUV(face, u, v, T);
    *s = T[0];
    *t = T[1];
    return uvResult;
}

}  // namespace qelsubd
