// Patch at a vertex on a smooth boundary, boundary valence n, face position
// k, from its K projected coefficients. For n not congruent to 3 mod 4 the
// ring block has a 2x2 Jordan block whose off-diagonal term the sum adds.
#include "patch/EigenPatchSum.h"
#include "patch/EigenPatchViews.h"
#include "patch/PatchEval.h"

namespace qelsubd {

void evalBoundaryPatch(int n, int k, const Float3* coeffs, int K, double U, double V, Double3& P,
                       Double3& PU, Double3& PV) {
    Double3* out[3] = {&P, &PU, &PV};
    sumEigenPatch(boundaryEigenPatch(n, k, coeffs, K), DerivativeOrder::First, U, V, out);
}

void evalBoundaryPatchUV(int n, int k, const Float2* coeffs, int K, double U, double V, Double2& P,
                         Double2& PU, Double2& PV) {
    Double2* out[3] = {&P, &PU, &PV};
    sumEigenPatch(boundaryEigenPatch(n, k, coeffs, K), DerivativeOrder::First, U, V, out);
}

void evalBoundaryPatchUVValue(int n, int k, const Float2* coeffs, int K, double U, double V,
                              Double2& P) {
    Double2 PU, PV;
    evalBoundaryPatchUV(n, k, coeffs, K, U, V, P, PU, PV);
}

void evalBoundaryPatchSecond(int n, int k, const Float3* coeffs, int K, double U, double V,
                             Double3& PUU, Double3& PVV, Double3& PUV) {
    Double3* out[3] = {&PUU, &PVV, &PUV};
    sumEigenPatch(boundaryEigenPatch(n, k, coeffs, K), DerivativeOrder::Second, U, V, out);
}

}  // namespace qelsubd
