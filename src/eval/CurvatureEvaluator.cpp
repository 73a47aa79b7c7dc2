// Curvature along the face's u and v from a position record.
#include "eval/EvalThreadBuffers.h"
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
        return regularPatchCurvature(record.points, s, t, patchDirections(record.rotation),
                                     curvatureU, curvatureV);
    }
    const int q = quadrantOf(u, v);
    toQuadrantFrame(q, u, v, s, t);
    const QuadrantPatchView<Float3>& record = source.quadrantPatch;
    const PatchDirections dirs = patchDirections(q);
    if (record.kind == RegularPatch)
        return regularPatchCurvature(record.points, s, t, dirs, curvatureU, curvatureV);
    // A transposed record's frame is (U, V) = (t, s): its derivatives land
    // swapped.
    const bool swapped = record.kind == BoundaryPatch && record.transposed;
    const SubPatch sub = swapped ? selectSubPatch(t, s) : selectSubPatch(s, t);
    const SubPatchNet<Float3>* net =
        source.slots ? source.slots->subPatchNet(record, sub, evalThreadBuffers().net) : nullptr;
    if (!net) {
        return record.kind == InteriorPatch
                   ? interiorPatchCurvature(record, s, t, dirs, curvatureU, curvatureV)
                   : boundaryPatchCurvature(record, s, t, dirs, curvatureU, curvatureV);
    }
    PatchDerivatives d;
    Float3 P;
    if (swapped) {
        evalSubPatchNet(*net, sub, P, d.Pt, d.Ps);
        evalSubPatchNetSecond(*net, sub, d.Ptt, d.Pss, d.Pst);
    } else {
        evalSubPatchNet(*net, sub, P, d.Ps, d.Pt);
        evalSubPatchNetSecond(*net, sub, d.Pss, d.Ptt, d.Pst);
    }
    return curvatureFromDerivatives(d, dirs, curvatureU, curvatureV);
}

}  // namespace qelsubd
