// Curvature along the face's u and v from a position record.
#include "eval/Evaluation.h"
#include "patch/Curvature.h"
#include "patch/QuadrantFrame.h"

namespace qelsubd {

bool evaluateCurvatureSource(const PatchSource& source, double u, double v, double& curvatureU,
                             double& curvatureV) {
    double s = u;
    double t = v;
    if (source.isFace()) {
        const FacePatchView<Float3>& record = source.facePatch;
        if (record.rotation >= 0) rotateToFrame(record.rotation, u, v, 1.0, s, t);
        Float3 net[16];
        for (int i = 0; i < 16; ++i) net[i] = record[i];
        return regularPatchCurvature(net, s, t, patchDirections(record.rotation), curvatureU,
                                     curvatureV);
    }
    const int q = quadrantOf(u, v);
    toQuadrantFrame(q, u, v, s, t);
    const QuadrantPatchView<Float3>& record = source.quadrantPatch;
    const PatchDirections dirs = patchDirections(q);
    switch (record.kind) {
        case RegularPatch:
            return regularPatchCurvature(record.points, s, t, dirs, curvatureU, curvatureV);
        case InteriorPatch:
            return interiorPatchCurvature(record, s, t, dirs, curvatureU, curvatureV);
        case InteriorCornerPatch:
        case BoundaryCornerPatch:
        case BoundaryDartPatch:
            return cornerPatchCurvature(record, s, t, dirs, curvatureU, curvatureV);
        default: return boundaryPatchCurvature(record, s, t, dirs, curvatureU, curvatureV);
    }
}

}  // namespace qelsubd
