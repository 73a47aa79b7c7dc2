// Stam's sub-patch selection: the level n' and sub-patch of (u,v).
//
//   V                  level n' covers max(u,v) in (2^-(n'+1), 2^-n'];
//   1 +------+------+  scaled by 2^n', it is split into the blocks
//     |  2   |  1   |  0 = [1/2,1]x[0,1/2], 1 = [1/2,1]x[1/2,1],
//  .5 +------+------+  2 = [0,1/2]x[1/2,1]; the quarter at the corner
//     | n'+1 |  0   |  belongs to the next level.
//   0 +------+------+ U
//     0     .5      1
#include <algorithm>
#include <cmath>

#include "patch/PatchEval.h"

namespace qelsubd {

SubPatch selectSubPatch(double u, double v) {
    // The corner itself has no level; 1e-6 keeps n' at most 19.
    u = std::max(u, 1e-6);
    v = std::max(v, 1e-6);
    const double ln2 = std::log(2.0);
    SubPatch sub;
    sub.level = static_cast<int>(std::floor(std::min(-std::log(u) / ln2, -std::log(v) / ln2)));
    const double scale = std::ldexp(1.0, sub.level);
    u *= scale;
    v *= scale;
    if (v < 0.5) {
        sub.block = 0;
        sub.s = 2.0 * u - 1.0;
        sub.t = 2.0 * v;
    } else if (u < 0.5) {
        sub.block = 2;
        sub.s = 2.0 * u;
        sub.t = 2.0 * v - 1.0;
    } else {
        sub.block = 1;
        sub.s = 2.0 * u - 1.0;
        sub.t = 2.0 * v - 1.0;
    }
    return sub;
}

}  // namespace qelsubd
