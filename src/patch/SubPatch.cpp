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
#include <cstdint>
#include <cstring>

#include "patch/PatchEval.h"

namespace qelsubd {

namespace {

// floor(-log(x) / ln 2) as computed in double, x > 0. For x = f 2^e in
// [1e-6, 1] with f in [0.5, 1) it is -e, read from the bits, unless f lies
// within 2^-40 of 0.5 or 1: there the rounding of log (under 1 ulp of at
// most 14, some 1e-14 in the quotient) could carry it across an integer,
// so the logarithm itself decides, as it does outside [1e-6, 1].
int levelOf(double x) {
    if (x >= 1e-6 && x <= 1.0) {
        uint64_t bits = 0;
        std::memcpy(&bits, &x, sizeof bits);
        constexpr uint64_t kOne = uint64_t{1} << 52;  // f = (1 + mantissa / kOne) / 2
        constexpr uint64_t kMargin = uint64_t{1} << 13;
        const uint64_t mantissa = bits & (kOne - 1);
        if (mantissa >= kMargin && mantissa <= kOne - kMargin) {
            return 1022 - static_cast<int>(bits >> 52);
        }
    }
    return static_cast<int>(std::floor(-std::log(x) / std::log(2.0)));
}

}  // namespace

SubPatch selectSubPatch(double u, double v) {
    u = std::max(u, 0.0);
    v = std::max(v, 0.0);
    SubPatch sub;
    if (u == 0.0 && v == 0.0) {
        sub.corner = true;
        return sub;
    }
    // A coordinate that is 0 has no level of its own: the other one gives
    // it. floor(min(a, b)) = min(floor(a), floor(b)): the level of max(u, v).
    sub.level = u == 0.0 ? levelOf(v) : v == 0.0 ? levelOf(u) : std::min(levelOf(u), levelOf(v));
    // Scaling by 2^level is exact; past the range of 2^level itself (levels
    // beyond 1023, next to the vertex) it takes two steps.
    if (sub.level < 1000) {
        const double scale = powerOfTwo(sub.level);
        u *= scale;
        v *= scale;
    } else {
        u = std::ldexp(u, sub.level);
        v = std::ldexp(v, sub.level);
    }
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

SubPatch derivativeSubPatch(const SubPatch& sub) {
    return sub.corner ? selectSubPatch(kCornerFloor, kCornerFloor) : sub;
}

}  // namespace qelsubd
