#include <gtest/gtest.h>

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
        {0.0, 0.0, 19, 1, 0.048576, 0.048576},  // raised to 1e-6
        {1.0, 1.0, 0, 1, 1.0, 1.0},
        {0.3, 0.5, 1, 1, 0.2, 1.0},
        {0.2, 0.7, 0, 2, 0.4, 0.4},
        {0.9, 0.1, 0, 0, 0.8, 0.2},
        {0.75, 0.5, 0, 1, 0.5, 0.0},  // v' = 0.5 is not below 0.5
        {0.1, 0.05, 3, 0, 0.6, 0.8},
        {0.3, 0.2, 1, 0, 0.2, 0.8},
        {1e-5, 1e-5, 16, 1, 0.31072, 0.31072},
        {0.0, 0.6, 0, 2, 2e-6, 0.2},
    };
    for (const SubPatchCase& c : cases) {
        const SubPatch sub = selectSubPatch(c.u, c.v);
        EXPECT_EQ(sub.level, c.level) << c.u << ", " << c.v;
        EXPECT_EQ(sub.block, c.block) << c.u << ", " << c.v;
        EXPECT_NEAR(sub.s, c.s, 1e-12) << c.u << ", " << c.v;
        EXPECT_NEAR(sub.t, c.t, 1e-12) << c.u << ", " << c.v;
    }
}

}  // namespace
}  // namespace qelsubd::test
