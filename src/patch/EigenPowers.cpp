// The eigenvalue power table, built once on first use.
#include "patch/EigenPowers.h"

#include "patch/EigenTables.h"

namespace qelsubd {

namespace {

constexpr int interiorCount(int N) { return 2 * N + 8; }
constexpr int boundaryCount(int n) { return n == 2 ? 9 : n == 3 ? 12 : 2 * n + 7; }

// Valence after valence, kSubPatchLevels rows each.
constexpr int interiorStart(int N) {
    int start = 0;
    for (int M = kMinInteriorValence; M < N; ++M) start += interiorCount(M) * kSubPatchLevels;
    return start;
}

constexpr int boundaryStart(int n) {
    int start = 0;
    for (int m = 2; m < n; ++m) start += boundaryCount(m) * kSubPatchLevels;
    return start;
}

constexpr int kInteriorPowers = interiorStart(kMaxInteriorValence + 1);
constexpr int kBoundaryPowers = boundaryStart(kMaxBoundaryValence + 1);

const double* interiorEigenvalues(int N) {
    return interiorEigenData + interiorEigenOffsets[(N - kMinInteriorValence) * 5];
}

const double* boundaryEigenvalues(int n) {
    return boundaryEigenData + boundaryEigenIndex[n - 2].eigenvalues;
}

void fillRows(const double* eigenvalues, int count, float* out) {
    for (int level = 0; level < kSubPatchLevels; ++level) {
        for (int i = 0; i < count; ++i) out[level * count + i] = eigenPower(eigenvalues[i], level);
    }
}

void fillJordan(float lambda, float* out) {
    out[0] = 0.0f;  // level 0 has no Jordan term
    for (int level = 1; level < kSubPatchLevels; ++level) {
        out[level] = jordanCoefficient(lambda, level);
    }
}

struct PowerTable {
    float interior[kInteriorPowers];
    float boundary[kBoundaryPowers];
    float jordanHalf[kSubPatchLevels];
    float jordanQuarter[kSubPatchLevels];

    PowerTable() {
        for (int N = kMinInteriorValence; N <= kMaxInteriorValence; ++N) {
            fillRows(interiorEigenvalues(N), interiorCount(N), interior + interiorStart(N));
        }
        for (int n = 2; n <= kMaxBoundaryValence; ++n) {
            fillRows(boundaryEigenvalues(n), boundaryCount(n), boundary + boundaryStart(n));
        }
        fillJordan(0.5f, jordanHalf);
        fillJordan(0.25f, jordanQuarter);
    }
};

// 2928 interior and 548 boundary eigenvalues at 20 levels and the two
// Jordan rows: 69,560 floats, 272 KiB.
static_assert(sizeof(PowerTable) == (2928 + 548 + 2) * kSubPatchLevels * sizeof(float));

// std::pow is not constexpr, so the table is filled at run time (about
// 0.7 ms). A function-local static is initialised exactly once even when
// threads race to the first call, and before its first use even from
// another translation unit's static initialisers; programs that never meet
// an extraordinary vertex never pay for it. Afterwards a call costs one
// check of the guard.
const PowerTable& powerTable() {
    static const PowerTable table;
    return table;
}

}  // namespace

EigenPowerRows interiorEigenPowers(int N) {
    if (N < kMinInteriorValence || N > kMaxInteriorValence) return {};
    return {powerTable().interior + interiorStart(N), interiorCount(N), nullptr};
}

EigenPowerRows boundaryEigenPowers(int n) {
    if (n < 2 || n > kMaxBoundaryValence) return {};
    const PowerTable& table = powerTable();
    const JordanPair pair = boundaryJordanPair(n);
    const float* jordan = nullptr;
    if (pair.index >= 0) jordan = pair.lambda == 0.5f ? table.jordanHalf : table.jordanQuarter;
    return {table.boundary + boundaryStart(n), boundaryCount(n), jordan};
}

std::vector<float> eigenPowerRows(const double* eigenvalues, int count) {
    std::vector<float> rows(static_cast<std::size_t>(count) * kSubPatchLevels);
    fillRows(eigenvalues, count, rows.data());
    return rows;
}

std::vector<float> jordanPowerRow(float lambda) {
    std::vector<float> row(kSubPatchLevels, 0.0f);
    for (int level = 1; level < kSubPatchLevels; ++level)
        row[level] = jordanCoefficient(lambda, level);
    return row;
}

}  // namespace qelsubd
