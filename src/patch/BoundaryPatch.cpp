// Patch at a vertex on a smooth boundary, boundary valence n, face position
// k, from its K projected coefficients. For n not congruent to 3 mod 4 the
// ring block has a 2x2 Jordan block whose off-diagonal term is added here.
#include "patch/EigenPatchSum.h"
#include "patch/EigenTables.h"
#include "patch/PatchEval.h"

namespace qelsubd {

namespace {

template <std::size_t D>
EigenPatch<D> boundaryPatch(int n, int k, const std::array<float, D>* coeffs, int K) {
    const BoundaryEigenRecord& record = boundaryEigenIndex[n - 2];
    EigenPatch<D> patch;
    patch.eigenvalues = boundaryEigenData + record.eigenvalues;
    patch.blocks[0] = boundaryEigenData + record.x0[k];
    patch.blocks[1] = boundaryEigenData + record.x1[k];
    patch.blocks[2] = boundaryEigenData + record.x2[k];
    patch.coeffs = coeffs;
    patch.K = K;
    // Double eigenvalue 1/2 for n = 5, 9, 13, 17; double 1/4 for even n;
    // diagonalizable for n = 3 mod 4.
    switch ((n + 1) % 4) {
        case 2:
            patch.jordanIndex = (n - 1) / 2;
            patch.jordanLambda = 0.5f;
            break;
        case 1:
        case 3:
            patch.jordanIndex = n;
            patch.jordanLambda = 0.25f;
            break;
        default: break;
    }
    return patch;
}

}  // namespace

void evalBoundaryPatch(int n, int k, const Float3* coeffs, int K, double U, double V, Float3& P,
                       Float3& PU, Float3& PV) {
    Float3* out[3] = {&P, &PU, &PV};
    sumEigenPatch(boundaryPatch(n, k, coeffs, K), DerivativeOrder::First, U, V, out);
}

void evalBoundaryPatchUV(int n, int k, const Float2* coeffs, int K, double U, double V, Float2& P,
                         Float2& PU, Float2& PV) {
    Float2* out[3] = {&P, &PU, &PV};
    sumEigenPatch(boundaryPatch(n, k, coeffs, K), DerivativeOrder::First, U, V, out);
}

void evalBoundaryPatchUVValue(int n, int k, const Float2* coeffs, int K, double U, double V,
                              Float2& P) {
    Float2 PU, PV;
    evalBoundaryPatchUV(n, k, coeffs, K, U, V, P, PU, PV);
}

void evalBoundaryPatchSecond(int n, int k, const Float3* coeffs, int K, double U, double V,
                             Float3& PUU, Float3& PVV, Float3& PUV) {
    Float3* out[3] = {&PUU, &PVV, &PUV};
    sumEigenPatch(boundaryPatch(n, k, coeffs, K), DerivativeOrder::Second, U, V, out);
}

}  // namespace qelsubd
