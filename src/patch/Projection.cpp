// Eigen-coefficients of gathered points: c = V^-1 p, with the table doubles
// rounded to single precision and the sums kept in single precision.
#include <array>
#include <cstddef>
#include <vector>

#include "patch/EigenTables.h"

namespace qelsubd {

namespace {

// out[d] = sum over j of (float)row[j] * points[first + j][d], j < count.
template <std::size_t D>
void addRowTimesPoints(const double* row, const std::vector<std::array<float, D>>& points,
                       int first, int count, std::array<float, D>& out) {
    for (std::size_t d = 0; d < D; ++d) {
        float sum = out[d];
        for (int j = 0; j < count; ++j) {
            sum += static_cast<float>(row[j]) * points[first + j][d];
        }
        out[d] = sum;
    }
}

template <std::size_t D>
void projectInterior(int N, const std::vector<std::array<float, D>>& points,
                     std::vector<std::array<float, D>>& out) {
    const int K = 2 * N + 8;
    const double* inverse =
        interiorEigenData + interiorEigenOffsets[(N - kMinInteriorValence) * 5 + 1];
    out.resize(points.size());
    for (int i = 0; i < K; ++i) {
        out[i].fill(0.0f);
        addRowTimesPoints(inverse + i * K, points, 0, K, out[i]);
    }
}

// V^-1 = [[U, 0], [E_k, W]]: ring rows see only the 2n ring points.
template <std::size_t D>
void projectBoundary(int n, int k, const std::vector<std::array<float, D>>& points,
                     std::vector<std::array<float, D>>& out) {
    const BoundaryEigenRecord& record = boundaryEigenIndex[n - 2];
    const int K = static_cast<int>(points.size());
    const int ring = 2 * n;
    const int outer = K - ring;
    const double* U = boundaryEigenData + record.u;
    const double* E = boundaryEigenData + record.e[k];
    const double* W = boundaryEigenData + (k == 0 ? record.w6 : record.w7);
    out.resize(points.size());
    for (int i = 0; i < ring; ++i) {
        out[i].fill(0.0f);
        addRowTimesPoints(U + i * ring, points, 0, ring, out[i]);
    }
    for (int i = 0; i < outer; ++i) {
        std::array<float, D>& row = out[ring + i];
        row.fill(0.0f);
        addRowTimesPoints(E + i * ring, points, 0, ring, row);
        addRowTimesPoints(W + i * outer, points, ring, outer, row);
    }
}

}  // namespace

void projectInteriorPoints(int N, const std::vector<Float3>& points, std::vector<Float3>& out) {
    projectInterior(N, points, out);
}

void projectInteriorPoints(int N, const std::vector<Float2>& points, std::vector<Float2>& out) {
    projectInterior(N, points, out);
}

void projectBoundaryPoints(int n, int k, const std::vector<Float3>& points,
                           std::vector<Float3>& out) {
    projectBoundary(n, k, points, out);
}

void projectBoundaryPoints(int n, int k, const std::vector<Float2>& points,
                           std::vector<Float2>& out) {
    projectBoundary(n, k, points, out);
}

}  // namespace qelsubd
