#include <cstdint>

#include "core/QelSubdImpl.h"

namespace qelsubd {

int intPow(int base, int exponent) {
    // Unsigned, so a power past the int range wraps instead of being undefined.
    uint32_t result = 1;
    for (int i = 0; i < exponent; ++i) result *= static_cast<uint32_t>(base);
    return static_cast<int>(result);
}

}  // namespace qelsubd
