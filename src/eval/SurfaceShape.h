// The second-order outputs of a point: second derivatives in the face's
// (u, v) and the principal curvatures, from the derivatives that the
// curvature along u and v is made of.
#ifndef QELSUBD_EVAL_SURFACE_SHAPE_H
#define QELSUBD_EVAL_SURFACE_SHAPE_H

#include "eval/Evaluation.h"
#include "patch/Curvature.h"

namespace qelsubd {

/// Derivatives of the record that covers a point, in its patch's frame.
struct SourceDerivatives {
    PatchDerivatives patch;
    // The face's u and v in the patch frame, and the length of a unit step
    // of the face's parameters in the patch's (the quadrant's 2, times a
    // sub-face's scale).
    PatchDirections dirs{};
    double scale = 1.0;
};

/// Derivatives at (u, v) of the record's face; false where the record's
/// patch refuses second derivatives (see the patch functions).
bool evaluateSourceDerivatives(const PatchSource& source, double u, double v,
                               SourceDerivatives& out);

/// The surface has a tangent plane at (u, v) of the record's face.
bool sourceHasTangentPlane(const RecordsAt<Float3>& source, double u, double v);

/// Puu, Puv and Pvv of the face.
void secondDerivatives(const SourceDerivatives& d, Double3& Puu, Double3& Puv, Double3& Pvv);

/// The shape operator's eigen-decomposition, with the sign of the curvature
/// along u and v (positive where the surface bends towards Ps x Pt).
struct PrincipalCurvatures {
    double k1 = 0.0;  // k1 >= k2
    double k2 = 0.0;
    Double3 dir1{};  // unit tangents: dir1, dir2 and the normal are right-handed
    Double3 dir2{};
    double mean = 0.0;      // half the trace
    double gaussian = 0.0;  // the determinant
};

/// False where the tangent plane is degenerate or a result is not finite.
bool principalCurvatures(const PatchDerivatives& d, PrincipalCurvatures& out);

}  // namespace qelsubd

#endif
