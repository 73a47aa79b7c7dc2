/*
 * Picks the eigenstructure for a patch record and sums its coefficients into a position or
 * derivatives. cornerEigenOf comes first and may return null; the evaluators take a reference, so
 * the caller has to check before calling them.
 */
#include "patch/CornerPatch.h"

#include "patch/EigenPatchSum.h"
#include "patch/EigenPatchViews.h"

namespace qelsubd {

namespace {

CornerTangents tangentsOf(const CornerEigenView& view) {
    return view.limitTangents ? CornerTangents::Limit : CornerTangents::Floored;
}

}  // namespace

const CornerEigenView* cornerEigenOf(int kind, int valence, int k) {
    // An interior corner has one configuration per valence, so k is not used.
    if (kind == InteriorCornerPatch) return interiorCornerEigen(valence);
    if (kind == BoundaryCornerPatch) return boundaryCornerEigen(valence, k);
    if (kind == BoundaryDartPatch) return boundaryDartEigen(valence, k);
    return nullptr;
}

void evalCornerPatch(const CornerEigenView& view, const Float3* coeffs, double u, double v,
                     Double3& P, Double3& Pu, Double3& Pv) {
    Double3* out[3] = {&P, &Pu, &Pv};
    sumEigenPatch(cornerEigenPatch(view, coeffs), DerivativeOrder::First, u, v, out,
                  tangentsOf(view));
}

void evalCornerPatchUVValue(const CornerEigenView& view, const Float2* coeffs, double u, double v,
                            Double2& P) {
    // The first-order sum takes three outputs, so the two derivatives need somewhere to go and are
    // then dropped.
    Double2 Pu, Pv;
    Double2* out[3] = {&P, &Pu, &Pv};
    sumEigenPatch(cornerEigenPatch(view, coeffs), DerivativeOrder::First, u, v, out,
                  tangentsOf(view));
}

void evalCornerPatchSecond(const CornerEigenView& view, const Float3* coeffs, double u, double v,
                           Double3& Puu, Double3& Pvv, Double3& Puv) {
    // The mixed derivative comes last, after the two pure ones.
    Double3* out[3] = {&Puu, &Pvv, &Puv};
    sumEigenPatch(cornerEigenPatch(view, coeffs), DerivativeOrder::Second, u, v, out);
}

}  // namespace qelsubd
