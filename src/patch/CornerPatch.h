// Patches at a vertex that stays put (a sharp corner), interior or on the
// boundary of a side of its creases, from the coefficients of the points
// projected on its eigenbasis, positions and texture coordinates alike.
//
// Such a vertex has no tangent plane: past the eigenvalue 1, the leading
// one belongs to a mode that vanishes on the boundary curves (or, inside,
// to the rotation-invariant mode), so the surface meets the vertex in a
// cone. At the vertex itself the position is c_0 and the derivatives are
// those of the floored point (kCornerFloor) of the face. A dart has a
// tangent plane: there the derivatives turn to it, as at a smooth vertex.
#ifndef QELSUBD_PATCH_CORNER_PATCH_H
#define QELSUBD_PATCH_CORNER_PATCH_H

#include <vector>

#include "base/PointTypes.h"
#include "patch/CornerEigenSource.h"
#include "patch/PatchRecords.h"

namespace qelsubd {

/// The configuration of a record of kind InteriorCornerPatch,
/// BoundaryCornerPatch or BoundaryDartPatch; null for any other.
const CornerEigenView* cornerEigenOf(int kind, int valence, int k);

/// Coefficients of view.K gathered points less `origin`, the first point.
void projectCornerPoints(const CornerEigenView& view, const std::vector<Float3>& points,
                         std::vector<Float3>& out, Float3& origin);
void projectCornerPoints(const CornerEigenView& view, const std::vector<Float2>& points,
                         std::vector<Float2>& out, Float2& origin);

/// In the patch frame (u, v), positions relative to the record's origin.
void evalCornerPatch(const CornerEigenView& view, const Float3* coeffs, double u, double v,
                     Double3& P, Double3& Pu, Double3& Pv);
/// The texture coordinate, relative to the record's origin.
void evalCornerPatchUVValue(const CornerEigenView& view, const Float2* coeffs, double u, double v,
                            Double2& P);
void evalCornerPatchSecond(const CornerEigenView& view, const Float3* coeffs, double u, double v,
                           Double3& Puu, Double3& Pvv, Double3& Puv);

}  // namespace qelsubd

#endif
