// The evaluation operations: the caller's face id mapped onto the current
// mesh under the reader side of meshLock, then evaluated by the eval layer.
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

bool QelSubdImpl::prepareEvaluation(double u, double v) {
    if (!std::isfinite(u) || !std::isfinite(v)) return false;
    if (getUseLogicalIds()) ensureLogicalMesh();
    return true;
}

bool QelSubdImpl::evaluateMappedPoint(int face, double u, double v, const PointRequest& request,
                                      PointResult& result) {
    ensureTopology();
    int cell = 0;
    if (!mapEvaluationFace(face, u, v, cell)) return false;
    return evaluatePoint(pointMesh(), cell, u, v, request, result);
}

bool QelSubdImpl::evaluateLimitPosition(int face, double u, double v, double* position,
                                        double* dPdu, double* dPdv, bool wantDerivatives) {
    if (!prepareEvaluation(u, v)) return false;
    SharedLockGuard meshGuard(meshLock);
    PointRequest request;
    request.position = true;
    request.derivatives = wantDerivatives;
    PointResult result;
    if (!evaluateMappedPoint(face, u, v, request, result)) return false;
    copyOut(result.P, position);
    copyOut(result.Pu, dPdu);
    copyOut(result.Pv, dPdv);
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
    PointRequest request;
    request.uv = true;
    PointResult result;
    if (!evaluateMappedPoint(face, u, v, request, result)) return false;
    uv[0] = result.uv[0];
    uv[1] = result.uv[1];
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

// Curvature comes from the record that the position would, under one hold
// of meshLock.
bool QelSubdImpl::evaluateCurvature(int face, double u, double v, double* curvatureU,
                                    double* curvatureV) {
    if (!prepareEvaluation(u, v)) return false;
    SharedLockGuard meshGuard(meshLock);
    PointRequest request;
    request.curvature = true;
    PointResult result;
    if (!evaluateMappedPoint(face, u, v, request, result)) return false;
    *curvatureU = result.curvatureU;
    *curvatureV = result.curvatureV;
    return true;
}

}  // namespace qelsubd
