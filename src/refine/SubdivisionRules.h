// The Catmull-Clark rules, in the one operand order that refinement, the
// once-subdivided points of the gathering and the limit positions share, so
// that all of them compute the same single-precision values.
//
// Weights are double, rounded to single precision where they multiply
// points; sums are single precision. Point is std::array<float, D>.
#ifndef QELSUBD_REFINE_SUBDIVISION_RULES_H
#define QELSUBD_REFINE_SUBDIVISION_RULES_H

#include <array>
#include <cstddef>

#include "refine/ValenceWeights.h"

namespace qelsubd {

template <std::size_t D>
void addPoint(std::array<float, D>& sum, const std::array<float, D>& p) {
    for (std::size_t k = 0; k < D; ++k) sum[k] += p[k];
}

/// Face point: the centroid of the n corners, summed in corner order.
template <std::size_t D, class CornerPoint>
std::array<float, D> facePointRule(int n, CornerPoint cornerPoint) {
    std::array<float, D> centre{};
    for (int c = 0; c < n; ++c) addPoint(centre, cornerPoint(c));
    const float inverse = 1.0f / static_cast<float>(n);
    for (std::size_t k = 0; k < D; ++k) centre[k] *= inverse;
    return centre;
}

/// Edge point of a boundary edge (or of any edge in linear mode).
template <std::size_t D>
std::array<float, D> edgeMidpointRule(const std::array<float, D>& a,
                                      const std::array<float, D>& b) {
    std::array<float, D> m;
    for (std::size_t k = 0; k < D; ++k) m[k] = (a[k] + b[k]) * 0.5f;
    return m;
}

/// Edge point of an interior edge: its ends a, b (vertexLo, vertexHi) and
/// the face points of face0 and face1, in that order.
template <std::size_t D>
std::array<float, D> edgePointRule(const std::array<float, D>& a, const std::array<float, D>& b,
                                   const std::array<float, D>& f0, const std::array<float, D>& f1) {
    std::array<float, D> m;
    for (std::size_t k = 0; k < D; ++k) m[k] = (((a[k] + b[k]) + f0[k]) + f1[k]) * 0.25f;
    return m;
}

/// Vertex point of an interior vertex of valence n >= 2 from the sum of its
/// edge neighbours (in edge order) and of its face points (in face order).
template <std::size_t D>
std::array<float, D> interiorVertexRule(const std::array<float, D>& v,
                                        const std::array<float, D>& edgeSum,
                                        const std::array<float, D>& faceSum, int n) {
    ValenceWeights scratch;
    const ValenceWeights& w = getValenceWeights(n, scratch);
    const float w0 = static_cast<float>(w.w0);
    const float w1 = static_cast<float>(w.w1);
    std::array<float, D> p;
    for (std::size_t k = 0; k < D; ++k) p[k] = (edgeSum[k] + faceSum[k]) * w1 + w0 * v[k];
    return p;
}

/// Vertex point on a smooth boundary from the sum of its two neighbours
/// along the boundary: (6 v + e1 + e2) / 8.
template <std::size_t D>
std::array<float, D> boundaryVertexRule(const std::array<float, D>& v,
                                        const std::array<float, D>& edgeSum) {
    std::array<float, D> p;
    for (std::size_t k = 0; k < D; ++k) p[k] = (v[k] * 6.0f + edgeSum[k]) * 0.125f;
    return p;
}

/// Limit position of an interior vertex of valence n >= 2.
template <std::size_t D>
std::array<float, D> interiorLimitRule(const std::array<float, D>& v,
                                       const std::array<float, D>& edgeSum,
                                       const std::array<float, D>& faceSum, int n) {
    ValenceWeights scratch;
    const ValenceWeights& w = getValenceWeights(n, scratch);
    const float w2 = static_cast<float>(w.w2);
    const float w3 = static_cast<float>(w.w3);
    const float w4 = static_cast<float>(w.w4);
    std::array<float, D> p;
    for (std::size_t k = 0; k < D; ++k) p[k] = (w2 * v[k] + w3 * edgeSum[k]) + w4 * faceSum[k];
    return p;
}

/// Limit of the cubic B-spline boundary curve: (e1 + 4 v + e2) / 6.
template <std::size_t D>
std::array<float, D> boundaryLimitRule(const std::array<float, D>& v,
                                       const std::array<float, D>& edgeSum) {
    const float sixth = static_cast<float>(1.0 / 6.0);
    std::array<float, D> p;
    for (std::size_t k = 0; k < D; ++k) p[k] = (v[k] * 4.0f + edgeSum[k]) * sixth;
    return p;
}

}  // namespace qelsubd

#endif
