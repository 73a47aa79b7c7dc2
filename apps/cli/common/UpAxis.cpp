/*
 * Rotates packed xyz triples in place from Z-up to Y-up.
 */
#include "cli/common/UpAxis.h"

namespace qelsubd::cli {

void turnToYUp(UpAxis up, float* xyz, std::size_t count) {
    if (up == UpAxis::Y) return;
    for (std::size_t i = 0; i < count; ++i) {
        float* p = xyz + 3 * i;
        // Saved because the next line overwrites it: (1, 2, 3) becomes (1, 3, -2).
        const float y = p[1];
        p[1] = p[2];
        p[2] = -y;
    }
}

}  // namespace qelsubd::cli
