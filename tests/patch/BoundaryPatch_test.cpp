#include <gtest/gtest.h>

#include <utility>

#include "patch/EigenTables.h"
#include "patch/PatchEval.h"
#include "patch/PatchFixtures.h"

namespace qelsubd::test {
namespace {

// Slots of boundary valence 3, k = 0: the mesh boundary is the line U = 0.
const std::pair<int, int> kValence3Slots[12] = {{0, 0}, {0, 1}, {1, 1}, {1, 0},  {1, -1}, {0, -1},
                                                {2, 2}, {2, 1}, {2, 0}, {2, -1}, {1, 2},  {0, 2}};

TEST(BoundaryPatch, Valence3ReproducesTheExtrapolatedBicubicPatch) {
    Float3 net[16];
    std::vector<Float3> slots(12);
    for (int s = 0; s < 12; ++s) {
        const auto [i, j] = kValence3Slots[s];
        slots[s] = net[netIndex(i, j)] = gridPoint(i, j);
    }
    for (int j = -1; j <= 2; ++j) {
        for (int d = 0; d < 3; ++d) {
            net[netIndex(-1, j)][d] = 2 * net[netIndex(0, j)][d] - net[netIndex(1, j)][d];
        }
    }
    const EigenPatchCase patch({true, 3, 0, 12}, slots);
    // Points of size about 3 allow a few single-precision ulps.
    const std::vector<double> params = {1e-6, 1e-5, 3e-4, 0.01, 0.1, 0.26, 0.5, 0.73, 1.0};
    expectReproducesNet(patch, net, params, 2e-6f);
    // The sub-patch nets too, second derivatives down to level 19 included:
    // the dominant eigenfunctions are flat here.
    expectReproducesNet(SubPatchNetCase{patch}, net, params, 2e-6f);
}

TEST(BoundaryPatch, CornerIsTheBoundaryLimitPoint) {
    for (const Configuration& c : everyConfiguration()) {
        if (!c.boundary) continue;
        SCOPED_TRACE(c.name());
        const int n = c.valence;
        const std::vector<Float3> points = randomPoints(c.K, 10 * n + c.k);
        Float3 limit;
        for (int d = 0; d < 3; ++d) {
            limit[d] = (4 * points[0][d] + points[1][d] + points[2 * n - 1][d]) / 6;
        }
        const EigenPatchCase patch(c, points);
        Double3 c0{};
        addTo(patch.coeffs[0], c0);
        addTo(patch.origin, c0);
        EXPECT_LT(maxDiff(c0, limit), 1e-6);
        // The vertex itself is the limit point: c_0 and nothing else.
        Double3 P, Pu, Pv;
        patch.eval(0.0, 0.0, P, Pu, Pv);
        EXPECT_EQ(P, c0);
    }
}

}  // namespace
}  // namespace qelsubd::test
