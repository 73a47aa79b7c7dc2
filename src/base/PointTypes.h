// Stored points are single precision: positions are float triples, texture
// coordinates float pairs. Evaluation results are double.
#ifndef QELSUBD_BASE_POINT_TYPES_H
#define QELSUBD_BASE_POINT_TYPES_H

#include <array>
#include <cmath>
#include <cstddef>

namespace qelsubd {

using Float3 = std::array<float, 3>;
using Float2 = std::array<float, 2>;
using Double3 = std::array<double, 3>;
using Double2 = std::array<double, 2>;

/// No coordinate is infinite or NaN.
template <class T, std::size_t N>
bool allFinite(const std::array<T, N>& point) {
    for (T x : point)
        if (!std::isfinite(x)) return false;
    return true;
}

}  // namespace qelsubd

#endif
