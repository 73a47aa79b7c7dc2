// Sub-patch selection: levels, blocks and local parameters, down to the
// vertex, and where derivatives are taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "patch/PatchEval.h"

namespace qelsubd::test {
namespace {

struct SubPatchCase {
    double u, v;
    int level, block;
    double s, t;
};

TEST(SubPatch, SelectsLevelBlockAndLocalParameters) {
    const SubPatchCase cases[] = {
        {1.0, 1.0, 0, 1, 1.0, 1.0},
        {0.3, 0.5, 1, 1, 0.2, 1.0},
        {0.2, 0.7, 0, 2, 0.4, 0.4},
        {0.9, 0.1, 0, 0, 0.8, 0.2},
        {0.75, 0.5, 0, 1, 0.5, 0.0},  // v' = 0.5 is not below 0.5
        {0.1, 0.05, 3, 0, 0.6, 0.8},
        {0.3, 0.2, 1, 0, 0.2, 0.8},
        {1e-5, 1e-5, 16, 1, 0.31072, 0.31072},
        // A coordinate that is 0 stays 0 (the point stays on the edge), and
        // the level comes from the other one, past the floor of 1e-6 too.
        {0.0, 0.6, 0, 2, 0.0, 0.2},
        {0.6, 0.0, 0, 0, 0.2, 0.0},
        {0.0, 1e-8, 26, 2, 0.0, 0.34217728},
        {1e-9, 0.0, 29, 0, 0.073741824, 0.0},
        {-0.1, 0.6, 0, 2, 0.0, 0.2},  // negative read as 0
        {3e-7, 2e-7, 21, 0, 0.2582912, 0.8388608},
        {0x1p-1000, 0x1p-1001, 1000, 1, 1.0, 0.0},
    };
    for (const SubPatchCase& c : cases) {
        const SubPatch sub = selectSubPatch(c.u, c.v);
        EXPECT_FALSE(sub.corner) << c.u << ", " << c.v;
        EXPECT_EQ(sub.level, c.level) << c.u << ", " << c.v;
        EXPECT_EQ(sub.block, c.block) << c.u << ", " << c.v;
        EXPECT_NEAR(sub.s, c.s, 1e-12) << c.u << ", " << c.v;
        EXPECT_NEAR(sub.t, c.t, 1e-12) << c.u << ", " << c.v;
    }
    EXPECT_TRUE(selectSubPatch(0.0, 0.0).corner);
    EXPECT_TRUE(selectSubPatch(-1.0, 0.0).corner);
}

// Derivatives: at the sub-patch of the point itself at every level, below
// the floor too; at the corner the point (1e-6, 1e-6).
TEST(SubPatch, DerivativesFloorOnlyAtTheCorner) {
    const SubPatchCase cases[] = {
        {0.0, 0.0, 19, 1, 0.048576, 0.048576},
        {1e-6, 1e-6, 19, 1, 0.048576, 0.048576},
        {0.3, 0.2, 1, 0, 0.2, 0.8},
        {3e-7, 2e-7, 21, 0, 0.2582912, 0.8388608},
        {0.0, 1e-8, 26, 2, 0.0, 0.34217728},
    };
    for (const SubPatchCase& c : cases) {
        const SubPatch sub = derivativeSubPatch(selectSubPatch(c.u, c.v));
        EXPECT_FALSE(sub.corner) << c.u << ", " << c.v;
        EXPECT_EQ(sub.level, c.level) << c.u << ", " << c.v;
        EXPECT_EQ(sub.block, c.block) << c.u << ", " << c.v;
        EXPECT_NEAR(sub.s, c.s, 1e-12) << c.u << ", " << c.v;
        EXPECT_NEAR(sub.t, c.t, 1e-12) << c.u << ", " << c.v;
    }
}

// The selector's definition: the level from the logarithms themselves.
SubPatch byLogarithms(double u, double v) {
    const double ln2 = std::log(2.0);
    SubPatch sub;
    sub.level = static_cast<int>(std::floor(std::min(-std::log(u) / ln2, -std::log(v) / ln2)));
    const double scale = std::ldexp(1.0, sub.level);
    u *= scale;
    v *= scale;
    sub.block = v < 0.5 ? 0 : u < 0.5 ? 2 : 1;
    sub.s = sub.block == 2 ? 2.0 * u : 2.0 * u - 1.0;
    sub.t = sub.block == 0 ? 2.0 * v : 2.0 * v - 1.0;
    return sub;
}

// The level is read from the exponent except next to powers of two, where
// the rounded logarithm can land either side; both must give the same.
TEST(SubPatch, AgreesWithTheLogarithmsBitForBit) {
    std::vector<double> xs;
    for (int e = 0; e <= 20; ++e) {
        for (double toward : {0.0, 2.0}) {
            double x = std::ldexp(1.0, -e);
            for (int k = 0; k < 10000; ++k, x = std::nextafter(x, toward)) xs.push_back(x);
        }
    }
    for (double x = 1e-6, k = 0; k < 100; ++k, x = std::nextafter(x, 0.0)) xs.push_back(x);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> exponent(-21.0, 0.0);
    for (int k = 0; k < 100000; ++k) xs.push_back(std::exp2(exponent(rng)));
    int mismatches = 0;
    for (double x : xs) {
        for (const auto& [u, v] : {std::pair{x, x}, {x, 0.37 * x}, {0.8 * x, x}, {x, 1.0}}) {
            const SubPatch a = selectSubPatch(u, v);
            const SubPatch b = byLogarithms(u, v);
            if (a.level != b.level || a.block != b.block || a.s != b.s || a.t != b.t) {
                if (++mismatches <= 5) ADD_FAILURE() << "(u, v) = (" << u << ", " << v << ")";
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace qelsubd::test
