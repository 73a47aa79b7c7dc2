// Patch at an interior extraordinary vertex of valence N, from the 2N+8
// projected coefficients.
#include "patch/EigenPatchSum.h"
#include "patch/EigenPatchViews.h"
#include "patch/PatchEval.h"

namespace qelsubd {

// Evaluates by wrapping the coefficients in the eigen-patch view of valence N and handing it to
// one shared summation. The derivative order selects what is summed, and the three output pointers
// receive the results in a fixed order.
void evalInteriorPatch(int N, const Float3* coeffs, double u, double v, Double3& P, Double3& Pu,
                       Double3& Pv) {
    Double3* out[3] = {&P, &Pu, &Pv};
    sumEigenPatch(interiorEigenPatch(N, coeffs), DerivativeOrder::First, u, v, out);
}

void evalInteriorPatchUV(int N, const Float2* coeffs, double u, double v, Double2& P, Double2& Pu,
                         Double2& Pv) {
    Double2* out[3] = {&P, &Pu, &Pv};
    sumEigenPatch(interiorEigenPatch(N, coeffs), DerivativeOrder::First, u, v, out);
}

// Runs the full first-order evaluation and drops both derivatives, so it costs as much as the call
// it wraps.
void evalInteriorPatchUVValue(int N, const Float2* coeffs, double u, double v, Double2& P) {
    Double2 Pu, Pv;
    evalInteriorPatchUV(N, coeffs, u, v, P, Pu, Pv);
}

void evalInteriorPatchSecond(int N, const Float3* coeffs, double u, double v, Double3& Puu,
                             Double3& Pvv, Double3& Puv) {
    // The mixed derivative comes last, after the two pure ones.
    Double3* out[3] = {&Puu, &Pvv, &Puv};
    sumEigenPatch(interiorEigenPatch(N, coeffs), DerivativeOrder::Second, u, v, out);
}

}  // namespace qelsubd
