// Patch at an interior extraordinary vertex of valence N, from the 2N+8
// projected coefficients. J is diagonal, so there is no Jordan term.
#include "patch/EigenPatchSum.h"
#include "patch/EigenTables.h"
#include "patch/PatchEval.h"

namespace qelsubd {

namespace {

template <std::size_t D>
EigenPatch<D> interiorPatch(int N, const std::array<float, D>* coeffs) {
    const int32_t* offsets = interiorEigenOffsets + (N - kMinInteriorValence) * 5;
    EigenPatch<D> patch;
    patch.eigenvalues = interiorEigenData + offsets[0];
    for (int b = 0; b < 3; ++b) patch.blocks[b] = interiorEigenData + offsets[2 + b];
    patch.coeffs = coeffs;
    patch.K = 2 * N + 8;
    return patch;
}

}  // namespace

void evalInteriorPatch(int N, const Float3* coeffs, double u, double v, Float3& P, Float3& Pu,
                       Float3& Pv) {
    Float3* out[3] = {&P, &Pu, &Pv};
    sumEigenPatch(interiorPatch(N, coeffs), DerivativeOrder::First, u, v, out);
}

void evalInteriorPatchUV(int N, const Float2* coeffs, double u, double v, Float2& P, Float2& Pu,
                         Float2& Pv) {
    Float2* out[3] = {&P, &Pu, &Pv};
    sumEigenPatch(interiorPatch(N, coeffs), DerivativeOrder::First, u, v, out);
}

void evalInteriorPatchUVValue(int N, const Float2* coeffs, double u, double v, Float2& P) {
    Float2 Pu, Pv;
    evalInteriorPatchUV(N, coeffs, u, v, P, Pu, Pv);
}

void evalInteriorPatchSecond(int N, const Float3* coeffs, double u, double v, Float3& Puu,
                             Float3& Pvv, Float3& Puv) {
    Float3* out[3] = {&Puu, &Pvv, &Puv};
    sumEigenPatch(interiorPatch(N, coeffs), DerivativeOrder::Second, u, v, out);
}

}  // namespace qelsubd
