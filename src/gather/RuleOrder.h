// Sums of ring points in the order refinement forms them: neighbours by
// edge index, face points by face index. The gathering walks rings in
// another order; summing in this one keeps its once-subdivided points equal
// to those of a refinement step, bit for bit.
#ifndef QELSUBD_GATHER_RULE_ORDER_H
#define QELSUBD_GATHER_RULE_ORDER_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "refine/SubdivisionRules.h"

namespace qelsubd {

/// Sum of the points of (index, point) pairs, in ascending index order.
template <std::size_t D>
std::array<float, D> sumByIndex(std::vector<std::pair<int, std::array<float, D>>>& terms) {
    std::sort(terms.begin(), terms.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::array<float, D> sum{};
    for (const auto& term : terms) addPoint(sum, term.second);
    return sum;
}

}  // namespace qelsubd

#endif
