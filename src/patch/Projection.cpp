// Eigen-coefficients of gathered points: c = V^-1 (p - o), with o the first
// point (the vertex point), in double. The rows i >= 1 of V^-1 sum to 0, so
// only c_0 changes with o, and the others lose nothing to the distance of
// the patch from (0, 0, 0).
#include <array>
#include <cstddef>
#include <vector>

#include "patch/CornerPatch.h"
#include "patch/EigenSource.h"
#include "patch/EigenTables.h"

namespace qelsubd {

namespace {

// Turns gathered points into eigen-coefficients in three steps: offsets from the first point in
// double, a product with the inverse matrix row by row, and rounding of each finished sum to
// float. Interior and corner points go through one dense product, boundary points through a block
// product that skips the zero block. The exported overloads pick the table and the dimension. Each
// hands back the origin, which must be kept with the coefficients because positions are relative
// to it.
template <std::size_t D>
using Offsets = std::vector<std::array<double, D>>;

// Differences of floats are exact in double.
template <std::size_t D>
const Offsets<D>& offsetsFrom(const std::vector<std::array<float, D>>& points,
                              std::array<float, D>& origin) {
    // One buffer per thread and dimension, reused to avoid an allocation per projection. The
    // returned reference holds its contents only until the next call for the same D on the same
    // thread.
    thread_local Offsets<D> offsets;
    // An empty input gives a zero origin and no offsets.
    origin = points.empty() ? std::array<float, D>{} : points[0];
    offsets.resize(points.size());
    for (std::size_t j = 0; j < points.size(); ++j) {
        for (std::size_t d = 0; d < D; ++d)
            offsets[j][d] = static_cast<double>(points[j][d]) - origin[d];
    }
    return offsets;
}

// sum += row[j] * points[first + j], j < count.
template <std::size_t D>
void addRowTimesPoints(const double* row, const Offsets<D>& points, int first, int count,
                       std::array<double, D>& sum) {
    for (int j = 0; j < count; ++j) {
        for (std::size_t d = 0; d < D; ++d) sum[d] += row[j] * points[first + j][d];
    }
}

template <std::size_t D>
std::array<float, D> rounded(const std::array<double, D>& c) {
    // Rounding happens once per coefficient, after the whole row is summed, so no single-precision
    // error builds up inside a sum.
    std::array<float, D> out;
    for (std::size_t d = 0; d < D; ++d) out[d] = static_cast<float>(c[d]);
    return out;
}

// A whole K x K inverse.
template <std::size_t D>
void projectWhole(const double* inverse, int K, const std::vector<std::array<float, D>>& points,
                  std::vector<std::array<float, D>>& out, std::array<float, D>& origin) {
    // The offsets are a copy, so the elements of `points` are not read again and `out` may be the
    // same vector.
    const Offsets<D>& p = offsetsFrom(points, origin);
    out.resize(points.size());
    // K is both the row count and the row stride, so at least K points must be present: the loop
    // reads p and writes out up to index K - 1.
    for (int i = 0; i < K; ++i) {
        std::array<double, D> c{};
        addRowTimesPoints(inverse + i * K, p, 0, K, c);
        out[i] = rounded(c);
    }
}

template <std::size_t D>
void projectInterior(int N, const std::vector<std::array<float, D>>& points,
                     std::vector<std::array<float, D>>& out, std::array<float, D>& origin) {
    // The table is dereferenced at once, so N must be a valence that has one. For N = 5 the matrix
    // is 18 x 18.
    projectWhole(interiorEigen(N)->inverse, 2 * N + 8, points, out, origin);
}

// V^-1 = [[U, 0], [E_k, W]]: ring rows see only the 2n ring points.
template <std::size_t D>
void projectBoundary(int n, int k, const std::vector<std::array<float, D>>& points,
                     std::vector<std::array<float, D>>& out, std::array<float, D>& origin) {
    const BoundaryEigenView& view = *boundaryEigen(n);
    // The matrix size is taken from the number of points, not from n and k. With n = 3 and k = 1
    // there are 13 points: 6 on the ring and 7 outer ones, so W is read as 7 x 7.
    const int K = static_cast<int>(points.size());
    const int ring = 2 * n;
    const int outer = K - ring;
    const double* U = view.u;
    const double* E = view.faces[k].e;
    const double* W = k == 0 ? view.w6 : view.w7;
    const Offsets<D>& p = offsetsFrom(points, origin);
    out.resize(points.size());
    // The outer points cannot affect these first 2n coefficients, so their zero block is never
    // multiplied.
    for (int i = 0; i < ring; ++i) {
        std::array<double, D> c{};
        addRowTimesPoints(U + i * ring, p, 0, ring, c);
        out[i] = rounded(c);
    }
    for (int i = 0; i < outer; ++i) {
        std::array<double, D> c{};
        // An outer coefficient is the sum of two parts: E has rows of `ring` entries and starts at
        // point 0, W has rows of `outer` entries and starts at point `ring`.
        addRowTimesPoints(E + i * ring, p, 0, ring, c);
        addRowTimesPoints(W + i * outer, p, ring, outer, c);
        out[ring + i] = rounded(c);
    }
}

}  // namespace

void projectInteriorPoints(int N, const std::vector<Float3>& points, std::vector<Float3>& out,
                           Float3& origin) {
    projectInterior(N, points, out, origin);
}

void projectInteriorPoints(int N, const std::vector<Float2>& points, std::vector<Float2>& out,
                           Float2& origin) {
    projectInterior(N, points, out, origin);
}

void projectBoundaryPoints(int n, int k, const std::vector<Float3>& points,
                           std::vector<Float3>& out, Float3& origin) {
    projectBoundary(n, k, points, out, origin);
}

void projectBoundaryPoints(int n, int k, const std::vector<Float2>& points,
                           std::vector<Float2>& out, Float2& origin) {
    projectBoundary(n, k, points, out, origin);
}

// The view supplies both the inverse and its size, so no valence lookup is needed here.
void projectCornerPoints(const CornerEigenView& view, const std::vector<Float3>& points,
                         std::vector<Float3>& out, Float3& origin) {
    projectWhole(view.inverse, view.K, points, out, origin);
}

void projectCornerPoints(const CornerEigenView& view, const std::vector<Float2>& points,
                         std::vector<Float2>& out, Float2& origin) {
    projectWhole(view.inverse, view.K, points, out, origin);
}

}  // namespace qelsubd
