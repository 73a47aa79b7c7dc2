// Offsets into the two eigenstructure tables.
#include "patch/EigenTables.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace qelsubd {

namespace {

// Valence N stores K eigenvalues, V^-1 (K x K) and x_0, x_1, x_2
// (K x 16 each), K = 2N+8.
constexpr int32_t interiorPartOffset(int N, int part) {
    int32_t offset = 0;
    for (int M = kMinInteriorValence; M < N; ++M) {
        const int32_t K = 2 * M + 8;
        offset += K + K * K + 48 * K;
    }
    const int32_t K = 2 * N + 8;
    const int32_t starts[5] = {0, K, K + K * K, K + K * K + 16 * K, K + K * K + 32 * K};
    return offset + starts[part];
}

}  // namespace

#define QELSUBD_VALENCE(N)                                                   \
    interiorPartOffset(N, 0), interiorPartOffset(N, 1), interiorPartOffset(N, 2), \
        interiorPartOffset(N, 3), interiorPartOffset(N, 4)
#define QELSUBD_VALENCES4(N) \
    QELSUBD_VALENCE(N), QELSUBD_VALENCE(N + 1), QELSUBD_VALENCE(N + 2), QELSUBD_VALENCE(N + 3)

extern constexpr int32_t interiorEigenOffsets[48 * 5] = {
    QELSUBD_VALENCES4(3),  QELSUBD_VALENCES4(7),  QELSUBD_VALENCES4(11), QELSUBD_VALENCES4(15),
    QELSUBD_VALENCES4(19), QELSUBD_VALENCES4(23), QELSUBD_VALENCES4(27), QELSUBD_VALENCES4(31),
    QELSUBD_VALENCES4(35), QELSUBD_VALENCES4(39), QELSUBD_VALENCES4(43), QELSUBD_VALENCES4(47),
};

#undef QELSUBD_VALENCES4
#undef QELSUBD_VALENCE

static_assert(interiorEigenOffsets[5] == 882 && interiorEigenOffsets[47 * 5 + 1] == 342080);
static_assert(interiorPartOffset(51, 0) == kInteriorEigenDataSize);

BoundaryEigenRecord boundaryEigenIndex[20];

namespace {

std::atomic<bool> boundaryIndexNeeded{true};
std::mutex boundaryIndexMutex;

void resizeLists(BoundaryEigenRecord& record, int n) {
    const std::size_t count = static_cast<std::size_t>(n >> 1);
    record.e.resize(count);
    record.x0.resize(count);
    record.x1.resize(count);
    record.x2.resize(count);
}

// Per boundary valence n: 2n+7 eigenvalues (2n+6 for n = 3, 9 for n = 2),
// U (2n x 2n), W7 (n >= 4), W6 (W5 for n = 2), then per face position k
// E_k and x_0, x_1, x_2 (6 or 7 rows of E_k, K = 2n+6 or 2n+7 rows of x_b).
void fillBoundaryIndex(int maxValence) {
    BoundaryEigenRecord& corner = boundaryEigenIndex[0];
    corner.eigenvalues = 0;
    corner.u = 9;
    corner.w6 = 25;
    corner.w7 = 25;
    resizeLists(corner, 2);
    corner.e[0] = 50;
    corner.x0[0] = 70;
    corner.x1[0] = 214;
    corner.x2[0] = 358;

    int32_t c = 502;
    for (int n = 3; n <= maxValence; ++n) {
        BoundaryEigenRecord& record = boundaryEigenIndex[n - 2];
        record.eigenvalues = c;
        record.u = c + 2 * n + 6 + (n >= 4 ? 1 : 0);
        record.w7 = record.u + 4 * n * n;
        record.w6 = record.w7 + (n >= 4 ? 49 : 0);
        resizeLists(record, n);

        const int32_t block0 = 32 * n + 96;
        record.e[0] = record.w6 + 36;
        record.x0[0] = record.e[0] + 12 * n;
        record.x1[0] = record.x0[0] + block0;
        record.x2[0] = record.x1[0] + block0;
        c = record.x2[0] + block0;

        const int32_t block = 32 * n + 112;
        for (int k = 1; k < (n >> 1); ++k) {
            record.e[k] = c;
            record.x0[k] = c + 14 * n;
            record.x1[k] = record.x0[k] + block;
            record.x2[k] = record.x1[k] + block;
            c = record.x2[k] + block;
        }
    }
}

}  // namespace

void buildBoundaryEigenIndex(int maxValence) {
    if (!boundaryIndexNeeded.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(boundaryIndexMutex);
    if (!boundaryIndexNeeded.load(std::memory_order_relaxed)) return;
    // The table holds nothing past kMaxBoundaryValence.
    fillBoundaryIndex(std::min(maxValence, kMaxBoundaryValence));
    boundaryIndexNeeded.store(false, std::memory_order_release);
}

}  // namespace qelsubd
