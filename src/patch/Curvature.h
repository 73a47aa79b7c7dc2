// Derivatives of the limit surface from a patch record, and the diagonal
// of the shape operator I^-1 II along two directions of the patch frame,
// all in double.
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

/// Derivatives at (s, t) of the patch frame, one per record kind: a
/// 16-point net (a RegularPatch record or a whole-face record), an
/// InteriorPatch record, a BoundaryPatch record and a corner record
/// (InteriorCornerPatch, BoundaryCornerPatch, BoundaryDartPatch). The
/// extraordinary ones read a double net of the sub-patch that the thread
/// keeps (DerivativeNets.h), or sum the eigenbasis in double where it keeps
/// none, never the record's single-precision net, whose rounding would
/// swamp the normal part of the second derivatives near a vertex of
/// valence 3. False, with `d` unset, at a vertex without a tangent plane
/// (see hasTangentPlane); a corner record is refused at a dart's vertex
/// too, where no value is known to be the limit of the curvature around it.
void regularPatchDerivatives(const Float3* net, double s, double t, PatchDerivatives& d);
bool interiorPatchDerivatives(const QuadrantPatchView<Float3>& record, double s, double t,
                              PatchDerivatives& d);
void boundaryPatchDerivatives(const QuadrantPatchView<Float3>& record, double s, double t,
                              PatchDerivatives& d);
bool cornerPatchDerivatives(const QuadrantPatchView<Float3>& record, double s, double t,
                            PatchDerivatives& d);

/// False at the vertex of a quadrant record where the surface has no
/// tangent plane: an interior vertex of valence 2 and a corner kept in
/// place. Whole-face records always have one.
bool hasTangentPlane(const QuadrantPatchView<Float3>& record, double s, double t);

}  // namespace qelsubd

#endif
