// Patch at an interior extraordinary vertex of valence N, from the 2N+8
// projected coefficients.
#include "patch/EigenPatchSum.h"
#include "patch/EigenPatchViews.h"
#include "patch/PatchEval.h"

namespace qelsubd {

void evalInteriorPatch(int N, const Float3* coeffs, double u, double v, Float3& P, Float3& Pu,
                       Float3& Pv) {
    Float3* out[3] = {&P, &Pu, &Pv};
    sumEigenPatch(interiorEigenPatch(N, coeffs), DerivativeOrder::First, u, v, out);
}

void evalInteriorPatchUV(int N, const Float2* coeffs, double u, double v, Float2& P, Float2& Pu,
                         Float2& Pv) {
    Float2* out[3] = {&P, &Pu, &Pv};
    sumEigenPatch(interiorEigenPatch(N, coeffs), DerivativeOrder::First, u, v, out);
}

void evalInteriorPatchUVValue(int N, const Float2* coeffs, double u, double v, Float2& P) {
    Float2 Pu, Pv;
    evalInteriorPatchUV(N, coeffs, u, v, P, Pu, Pv);
}

void evalInteriorPatchSecond(int N, const Float3* coeffs, double u, double v, Float3& Puu,
                             Float3& Pvv, Float3& Puv) {
    Float3* out[3] = {&Puu, &Pvv, &Puv};
    sumEigenPatch(interiorEigenPatch(N, coeffs), DerivativeOrder::Second, u, v, out);
}

}  // namespace qelsubd
