// Integer powers for the 2^level and 4^level of the cell numbering.
#ifndef QELSUBD_BASE_INT_POW_H
#define QELSUBD_BASE_INT_POW_H

#include <cstdint>

namespace qelsubd {

/// base^exponent in 32-bit arithmetic; 1 for an exponent below 1. Computed
/// unsigned, so a power past the int range wraps instead of being undefined.
constexpr int intPow(int base, int exponent) {
    uint32_t result = 1;
    for (int i = 0; i < exponent; ++i) result *= static_cast<uint32_t>(base);
    return static_cast<int>(result);
}

}  // namespace qelsubd

#endif
