// Curvature along the face's u and v from a position record, and the
// derivatives of the record that it and the second-order outputs read.
#include "eval/Evaluation.h"
#include "eval/SurfaceShape.h"
#include "patch/Curvature.h"
#include "patch/QuadrantFrame.h"

namespace qelsubd {

namespace {

// Expects s and t already in the quadrant's own frame. Only the interior and corner helpers can
// report failure, and their result is passed on; the regular and boundary helpers return nothing,
// so those cases count as success.
bool quadrantDerivatives(const QuadrantPatchView<Float3>& record, double s, double t,
                         PatchDerivatives& d) {
    switch (record.kind) {
        case RegularPatch: regularPatchDerivatives(record.points, s, t, d); return true;
        case InteriorPatch: return interiorPatchDerivatives(record, s, t, d);
        case InteriorCornerPatch:
        case BoundaryCornerPatch:
        case BoundaryDartPatch: return cornerPatchDerivatives(record, s, t, d);
        default: boundaryPatchDerivatives(record, s, t, d); return true;
    }
}

}  // namespace

bool evaluateSourceDerivatives(const PatchSource& source, double u, double v,
                               SourceDerivatives& out) {
    double s = u;
    double t = v;
    out.scale = source.derivativeScale;
    if (source.isFace()) {
        const FacePatchView<Float3>& record = source.facePatch;
        // A negative rotation means the net already lies along the face's u and v, so s and t keep
        // the values set above.
        if (record.rotation >= 0) rotateToFrame(record.rotation, u, v, 1.0, s, t);
        Float3 net[16];
        for (int i = 0; i < 16; ++i) net[i] = record[i];
        out.dirs = patchDirections(record.rotation);
        regularPatchDerivatives(net, s, t, out.patch);
        return true;
    }
    const int q = quadrantOf(u, v);
    toQuadrantFrame(q, u, v, s, t);
    out.dirs = patchDirections(q);
    // A quadrant spans half the face in u and in v, so its derivatives count double: a record on a
    // half-size sub-face (scale 2) ends with 4.
    out.scale *= 2.0;
    return quadrantDerivatives(source.quadrantPatch, s, t, out.patch);
}

bool sourceHasTangentPlane(const RecordsAt<Float3>& source, double u, double v) {
    if (source.isFace()) return true;
    double s = u;
    double t = v;
    toQuadrantFrame(quadrantOf(u, v), u, v, s, t);
    return hasTangentPlane(source.quadrantPatch, s, t);
}

bool evaluateCurvatureSource(const PatchSource& source, double u, double v, double& curvatureU,
                             double& curvatureV) {
    SourceDerivatives d;
    // The scale is not passed on, because curvature along a direction does not depend on how fast
    // the parameter runs. When the derivatives fail, the outputs are left unwritten.
    return evaluateSourceDerivatives(source, u, v, d) &&
           curvatureFromDerivatives(d.patch, d.dirs, curvatureU, curvatureV);
}

}  // namespace qelsubd
