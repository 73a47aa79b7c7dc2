// Curvature of the limit surface from a patch record: the diagonal of the
// shape operator I^-1 II along two directions of the patch frame, all in
// double.
#ifndef QELSUBD_PATCH_CURVATURE_H
#define QELSUBD_PATCH_CURVATURE_H

#include "base/PointTypes.h"
#include "patch/PatchRecords.h"

namespace qelsubd {

/// Images of the face's unit u and v directions in the frame of rotation or
/// quadrant r (0..3; -1, no rotation, counts as 0), without the factor 2.
struct PatchDirections {
    double uS, uT;
    double vS, vT;
};
PatchDirections patchDirections(int r);

/// First and second derivatives of a patch at (s, t) of its frame.
struct PatchDerivatives {
    Double3 Ps, Pt, Pss, Ptt, Pst;
};

/// Curvatures along the two directions of `dirs` at (s, t) of the patch
/// frame; false when the tangent plane is degenerate (E G - F^2, taken as
/// |Ps x Pt|^2, is 0) or a result is not finite, with the outputs
/// untouched.
bool curvatureFromDerivatives(const PatchDerivatives& d, const PatchDirections& dirs,
                              double& curvatureU, double& curvatureV);

/// One per record kind: a 16-point net (a RegularPatch record or a whole-face
/// record), an InteriorPatch record and a BoundaryPatch record. The
/// extraordinary ones sum the eigenbasis in double rather than read a
/// single-precision sub-patch net, whose rounding would swamp the normal
/// part of the second derivatives near a vertex of valence 3.
bool regularPatchCurvature(const Float3* net, double s, double t, const PatchDirections& dirs,
                           double& curvatureU, double& curvatureV);
bool interiorPatchCurvature(const QuadrantPatchView<Float3>& record, double s, double t,
                            const PatchDirections& dirs, double& curvatureU, double& curvatureV);
bool boundaryPatchCurvature(const QuadrantPatchView<Float3>& record, double s, double t,
                            const PatchDirections& dirs, double& curvatureU, double& curvatureV);
/// A corner record (InteriorCornerPatch, BoundaryCornerPatch): false at the
/// vertex, where the surface has no tangent plane. A dart's record
/// (BoundaryDartPatch) is refused there too: no value there is known to
/// be the limit of the curvature around it.
bool cornerPatchCurvature(const QuadrantPatchView<Float3>& record, double s, double t,
                          const PatchDirections& dirs, double& curvatureU, double& curvatureV);

}  // namespace qelsubd

#endif
