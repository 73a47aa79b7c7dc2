// Stored points are single precision: positions are float triples, texture
// coordinates float pairs.
#ifndef QELSUBD_BASE_POINT_TYPES_H
#define QELSUBD_BASE_POINT_TYPES_H

#include <array>
#include <cmath>
#include <cstddef>

namespace qelsubd {

using Float3 = std::array<float, 3>;
using Float2 = std::array<float, 2>;

/// No coordinate is infinite or NaN.
template <std::size_t N>
bool allFinite(const std::array<float, N>& point) {
    for (float x : point)
        if (!std::isfinite(x)) return false;
    return true;
}

}  // namespace qelsubd

#endif
