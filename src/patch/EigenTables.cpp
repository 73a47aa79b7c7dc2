// Offsets into the two eigenstructure tables.
#include "patch/EigenTables.h"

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

#define QELSUBD_VALENCE(N)                                                        \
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

namespace {

// One past the last x_2 block of boundary valence n.
constexpr int32_t boundaryValenceEnd(int n) {
    const int last = (n >> 1) - 1;
    const int32_t K = n == 2 ? 9 : last == 0 ? 2 * n + 6 : 2 * n + 7;
    return boundaryEigenIndex[n - 2].x2[last] + 16 * K;
}

// Each valence starts where the one before ends; the last ends the data.
constexpr bool boundaryValencesTileTheData() {
    if (boundaryEigenIndex[0].eigenvalues != 0) return false;
    for (int n = 3; n <= kMaxBoundaryValence; ++n) {
        if (boundaryEigenIndex[n - 2].eigenvalues != boundaryValenceEnd(n - 1)) return false;
    }
    return boundaryValenceEnd(kMaxBoundaryValence) == kBoundaryEigenDataSize;
}

}  // namespace

static_assert(boundaryValencesTileTheData());

}  // namespace qelsubd
