// The evaluation operations: the caller's face id mapped onto the current
// mesh under the reader side of meshLock, then evaluated by the layers.
#include <algorithm>
#include <cmath>

#include "core/QelSubdImpl.h"

namespace qelsubd {

namespace {

void copyOut(const Double3& from, double* to) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

}  // namespace

// Far outside the face a patch overflows single precision: such a point
// has no result, whatever the arithmetic made of it.
bool positionIsFinite(const Double3& P, const Double3& Pu, const Double3& Pv,
                      bool withDerivatives) {
    return allFinite(P) && (!withDerivatives || (allFinite(Pu) && allFinite(Pv)));
}

bool QelSubdImpl::prepareEvaluation(double u, double v) {
    if (!std::isfinite(u) || !std::isfinite(v)) return false;
    if (getUseLogicalIds()) ensureLogicalMesh();
    return true;
}

bool QelSubdImpl::fetchCallerFacePatch(int face, double& u, double& v, PatchSource& source) {
    ensureTopology();
    source = PatchSource{};
    int cell = 0;
    if (!mapEvaluationFace(face, u, v, cell)) return false;
    return fetchCellPatch(evalMesh(), cell, u, v, source);
}

bool QelSubdImpl::evaluateLimitPosition(int face, double u, double v, double* position,
                                        double* dPdu, double* dPdv, bool wantDerivatives) {
    if (!prepareEvaluation(u, v)) return false;
    SharedLockGuard meshGuard(meshLock);
    PatchSource source;
    if (!fetchCallerFacePatch(face, u, v, source)) return false;
    Double3 P{};
    Double3 Pu{};
    Double3 Pv{};
    evaluatePositionSource(source, u, v, wantDerivatives, P, Pu, Pv);
    if (!positionIsFinite(P, Pu, Pv, wantDerivatives)) return false;
    copyOut(P, position);
    copyOut(Pu, dPdu);
    copyOut(Pv, dPdv);
    return true;
}

bool QelSubdImpl::evaluateLimitUV(int face, double u, double v, double* uv) {
    if (!std::isfinite(u) || !std::isfinite(v)) return false;
    // No logical conversion here: it only ever runs on a mesh with non-quad
    // faces, which this evaluator refuses, so a position evaluation has to
    // convert such a mesh first. The reader side of meshLock keeps a position
    // update that rebuilds the connectivity out for the whole call.
    SharedLockGuard meshGuard(meshLock);
    ensureTopology();
    if (mesh.hasNonQuads.load()) return false;
    int cell = 0;
    if (!mapEvaluationFace(face, u, v, cell)) return false;
    Double2 T{};
    if (!evaluateCellUV(evalMesh(), cell, u, v, T) || !allFinite(T)) return false;
    uv[0] = T[0];
    uv[1] = T[1];
    return true;
}

bool QelSubdImpl::evaluatePosition(int face, double u, double v, double* position, double* dPdu,
                                   double* dPdv) {
    double P[3] = {0.0, 0.0, 0.0};
    double Du[3] = {0.0, 0.0, 0.0};
    double Dv[3] = {0.0, 0.0, 0.0};
    const bool result =
        evaluateLimitPosition(face, u, v, P, Du, Dv, dPdu != nullptr || dPdv != nullptr);
    std::copy(P, P + 3, position);
    if (dPdu != nullptr) std::copy(Du, Du + 3, dPdu);
    if (dPdv != nullptr) std::copy(Dv, Dv + 3, dPdv);
    return result;
}

bool QelSubdImpl::evaluate(int face, double u, double v, double* s, double* t, double* position,
                           double* dPdu, double* dPdv) {
    double P[3] = {0.0, 0.0, 0.0};
    double Du[3] = {0.0, 0.0, 0.0};
    double Dv[3] = {0.0, 0.0, 0.0};
    const bool positionResult =
        evaluateLimitPosition(face, u, v, P, Du, Dv, dPdu != nullptr || dPdv != nullptr);
    std::copy(P, P + 3, position);
    if (!positionResult) return false;
    if (dPdu != nullptr) std::copy(Du, Du + 3, dPdu);
    if (dPdv != nullptr) std::copy(Dv, Dv + 3, dPdv);
    double T[2] = {0.0, 0.0};
    const bool uvResult = evaluateLimitUV(face, u, v, T);
    *s = T[0];
    *t = T[1];
    return uvResult;
}

bool QelSubdImpl::evaluateUV(int face, double u, double v, double* s, double* t) {
    double T[2] = {0.0, 0.0};
    const bool result = evaluateLimitUV(face, u, v, T);
    *s = T[0];
    *t = T[1];
    return result;
}

// The record comes from the position evaluator's own fetch under one hold
// of meshLock, so it belongs to the same positions as the check.
bool QelSubdImpl::evaluateCurvature(int face, double u, double v, double* curvatureU,
                                    double* curvatureV) {
    if (!prepareEvaluation(u, v)) return false;
    SharedLockGuard meshGuard(meshLock);
    PatchSource source;
    if (!fetchCallerFacePatch(face, u, v, source)) return false;
    double ku = 0.0;
    double kv = 0.0;
    if (!evaluateCurvatureSource(source, u, v, ku, kv) || !std::isfinite(ku) || !std::isfinite(kv))
        return false;
    *curvatureU = ku;
    *curvatureV = kv;
    return true;
}

}  // namespace qelsubd
