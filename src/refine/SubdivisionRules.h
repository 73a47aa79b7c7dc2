// The Catmull-Clark rules, in the one operand order that refinement, the
// once-subdivided points of the gathering and the limit positions share, so
// that all of them compute the same single-precision values.
//
// Weights are double, rounded to the points' precision where they multiply
// them; sums are in the points' precision. Point is std::array<Real, D>:
// float for refinement, double for the one-rings of crease limits.
#ifndef QELSUBD_REFINE_SUBDIVISION_RULES_H
#define QELSUBD_REFINE_SUBDIVISION_RULES_H

#include <array>
#include <cstddef>
#include <type_traits>

#include "refine/ValenceWeights.h"

namespace qelsubd {

template <class Real, std::size_t D>
void addPoint(std::array<Real, D>& sum, const std::array<Real, D>& p) {
    for (std::size_t k = 0; k < D; ++k) sum[k] += p[k];
}

/// Face point: the centroid of the n corners, summed in corner order.
template <std::size_t D, class CornerPoint>
auto facePointRule(int n, CornerPoint cornerPoint) {
    using Real = std::decay_t<decltype(cornerPoint(0)[0])>;
    std::array<Real, D> centre{};
    for (int c = 0; c < n; ++c) addPoint(centre, cornerPoint(c));
    const Real inverse = Real(1) / static_cast<Real>(n);
    for (std::size_t k = 0; k < D; ++k) centre[k] *= inverse;
    return centre;
}

/// Edge point of a boundary edge (or of any edge in linear mode).
template <class Real, std::size_t D>
std::array<Real, D> edgeMidpointRule(const std::array<Real, D>& a, const std::array<Real, D>& b) {
    std::array<Real, D> m;
    for (std::size_t k = 0; k < D; ++k) m[k] = (a[k] + b[k]) * Real(0.5);
    return m;
}

/// Edge point of an interior edge: its ends a, b (vertexLo, vertexHi) and
/// the face points of face0 and face1, in that order.
template <class Real, std::size_t D>
std::array<Real, D> edgePointRule(const std::array<Real, D>& a, const std::array<Real, D>& b,
                                  const std::array<Real, D>& f0, const std::array<Real, D>& f1) {
    std::array<Real, D> m;
    for (std::size_t k = 0; k < D; ++k) m[k] = (((a[k] + b[k]) + f0[k]) + f1[k]) * Real(0.25);
    return m;
}

/// Vertex point of an interior vertex of valence n >= 2 from the sum of its
/// edge neighbours (in edge order) and of its face points (in face order).
template <class Real, std::size_t D>
std::array<Real, D> interiorVertexRule(const std::array<Real, D>& v,
                                       const std::array<Real, D>& edgeSum,
                                       const std::array<Real, D>& faceSum, int n) {
    ValenceWeights scratch;
    const ValenceWeights& w = getValenceWeights(n, scratch);
    const Real w0 = static_cast<Real>(w.w0);
    const Real w1 = static_cast<Real>(w.w1);
    std::array<Real, D> p;
    for (std::size_t k = 0; k < D; ++k) p[k] = (edgeSum[k] + faceSum[k]) * w1 + w0 * v[k];
    return p;
}

/// Vertex point on a smooth boundary from the sum of its two neighbours
/// along the boundary: (6 v + e1 + e2) / 8.
template <class Real, std::size_t D>
std::array<Real, D> boundaryVertexRule(const std::array<Real, D>& v,
                                       const std::array<Real, D>& edgeSum) {
    std::array<Real, D> p;
    for (std::size_t k = 0; k < D; ++k) p[k] = (v[k] * Real(6) + edgeSum[k]) * Real(0.125);
    return p;
}

/// Limit position of an interior vertex of valence n >= 2.
template <class Real, std::size_t D>
std::array<Real, D> interiorLimitRule(const std::array<Real, D>& v,
                                      const std::array<Real, D>& edgeSum,
                                      const std::array<Real, D>& faceSum, int n) {
    ValenceWeights scratch;
    const ValenceWeights& w = getValenceWeights(n, scratch);
    const Real w2 = static_cast<Real>(w.w2);
    const Real w3 = static_cast<Real>(w.w3);
    const Real w4 = static_cast<Real>(w.w4);
    std::array<Real, D> p;
    for (std::size_t k = 0; k < D; ++k) p[k] = (w2 * v[k] + w3 * edgeSum[k]) + w4 * faceSum[k];
    return p;
}

/// Limit of the cubic B-spline boundary curve: (e1 + 4 v + e2) / 6.
template <class Real, std::size_t D>
std::array<Real, D> boundaryLimitRule(const std::array<Real, D>& v,
                                      const std::array<Real, D>& edgeSum) {
    const Real sixth = static_cast<Real>(1.0 / 6.0);
    std::array<Real, D> p;
    for (std::size_t k = 0; k < D; ++k) p[k] = (v[k] * Real(4) + edgeSum[k]) * sixth;
    return p;
}

}  // namespace qelsubd

#endif
