// The sums of a uniform bicubic B-spline patch, inline for the evaluation
// paths that call them per point. A net is anything indexed 0..15 that
// gives a float point: a copied net, or the mesh's points by index.
#ifndef QELSUBD_PATCH_REGULAR_PATCH_SUM_H
#define QELSUBD_PATCH_REGULAR_PATCH_SUM_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace qelsubd {

/// Net point i is points[indices[i]]: a net of the mesh's own points.
template <class Point>
struct SharedNet {
    const Point* points;
    const uint32_t* indices;
    const Point& operator[](int i) const { return points[indices[i]]; }
};

inline void bSplineWeights(double t, double B[4]) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    B[0] = (t2 - t) / 2.0 + 1.0 / 6.0 - t3 / 6.0;
    B[1] = 2.0 / 3.0 - t2 + t3 / 2.0;
    B[2] = (t2 + t - t3) / 2.0 + 1.0 / 6.0;
    B[3] = t3 / 6.0;
}

inline void bSplineWeightsD(double t, double B[4], double D[4]) {
    bSplineWeights(t, B);
    const double t2 = t * t;
    D[0] = t - 0.5 - t2 / 2.0;
    D[1] = 1.5 * t2 - 2.0 * t;
    D[2] = t + 0.5 - 1.5 * t2;
    D[3] = t2 / 2.0;
}

// Float net points, double weights and sums: differences of points far
// from (0, 0, 0) then cancel without rounding.
template <std::size_t D, class Net>
inline std::array<double, D> tensorSum(const Net& net, const double wu[4], const double wv[4]) {
    std::array<double, D> result{};
    for (int r = 0; r < 4; ++r) {
        std::array<double, D> row{};
        for (int c = 0; c < 4; ++c) {
            for (std::size_t d = 0; d < D; ++d) row[d] += wu[c] * net[4 * r + c][d];
        }
        for (std::size_t d = 0; d < D; ++d) result[d] += wv[r] * row[d];
    }
    return result;
}

template <std::size_t D, class Net>
inline std::array<double, D> patchValue(const Net& net, double u, double v) {
    double Bu[4], Bv[4];
    bSplineWeights(u, Bu);
    bSplineWeights(v, Bv);
    return tensorSum<D>(net, Bu, Bv);
}

// Value and both first derivatives in one pass over the net: each row is
// summed with the value and the derivative weights along u once.
template <std::size_t D, class Net>
inline void patchValueAndFirst(const Net& net, double u, double v, std::array<double, D>& P,
                               std::array<double, D>& Pu, std::array<double, D>& Pv) {
    double Bu[4], Du[4], Bv[4], Dv[4];
    bSplineWeightsD(u, Bu, Du);
    bSplineWeightsD(v, Bv, Dv);
    P = {};
    Pu = {};
    Pv = {};
    for (int r = 0; r < 4; ++r) {
        std::array<double, D> value{}, slope{};
        for (int c = 0; c < 4; ++c) {
            for (std::size_t d = 0; d < D; ++d) {
                value[d] += Bu[c] * net[4 * r + c][d];
                slope[d] += Du[c] * net[4 * r + c][d];
            }
        }
        for (std::size_t d = 0; d < D; ++d) {
            P[d] += Bv[r] * value[d];
            Pu[d] += Bv[r] * slope[d];
            Pv[d] += Dv[r] * value[d];
        }
    }
}

}  // namespace qelsubd

#endif
