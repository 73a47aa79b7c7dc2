// Curvature along the face's u and v at (face, u, v).
#include "core/QelSubdImpl.h"
#include "patch/Curvature.h"
#include "patch/QuadrantFrame.h"

namespace qelsubd {

// The record comes from the position evaluator's own fetch under one hold
// of meshLock, so it is there even when another thread has emptied the
// caches since, and it belongs to the same positions as the check.
bool QelSubdImpl::evaluateCurvature(int face, double u, double v, double* curvatureU,
                                    double* curvatureV) {
    if (!prepareEvaluation(u, v)) return false;
    SharedLockGuard meshGuard(meshLock);
    PatchSource source;
    if (!fetchPositionPatch(face, u, v, source)) return false;

    double s = u;
    double t = v;
    if (source.facePatch != nullptr) {
        const FacePatchRecord<Float3>& record = *source.facePatch;
        if (record.rotation >= 0) rotateToFrame(record.rotation, u, v, 1.0, s, t);
        return regularPatchCurvature(record.points.data(), s, t, patchDirections(record.rotation),
                                     *curvatureU, *curvatureV);
    }
    const int q = quadrantOf(u, v);
    toQuadrantFrame(q, u, v, s, t);
    const QuadrantPatchRecord<Float3>& record = *source.quadrantPatch;
    const PatchDirections dirs = patchDirections(q);
    switch (record.kind) {
        case RegularPatch:
            return regularPatchCurvature(record.points.data(), s, t, dirs, *curvatureU,
                                         *curvatureV);
        case InteriorPatch:
            return interiorPatchCurvature(record, s, t, dirs, *curvatureU, *curvatureV);
        default:
            return boundaryPatchCurvature(record, s, t, dirs, *curvatureU, *curvatureV);
    }
}

}  // namespace qelsubd
