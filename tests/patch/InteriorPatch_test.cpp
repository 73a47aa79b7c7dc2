#include <gtest/gtest.h>

#include <utility>

#include "patch/EigenTables.h"
#include "patch/PatchEval.h"
#include "patch/PatchFixtures.h"

namespace qelsubd::test {
namespace {

// Lattice positions of the 16 slots of valence 4.
const std::pair<int, int> kValence4Slots[16] = {{0, 0},  {-1, 0}, {-1, 1},  {0, 1}, {1, 1}, {1, 0},
                                                {1, -1}, {0, -1}, {-1, -1}, {2, 2}, {2, 1}, {2, 0},
                                                {2, -1}, {1, 2},  {0, 2},   {-1, 2}};

TEST(InteriorPatch, Valence4ReproducesTheBicubicPatch) {
    Float3 net[16];
    std::vector<Float3> slots(16);
    for (int s = 0; s < 16; ++s) {
        const auto [i, j] = kValence4Slots[s];
        slots[s] = net[netIndex(i, j)] = gridPoint(i, j);
    }
    const EigenPatchCase patch({false, 4, 0, 16}, slots);
    // From the level of (0,0) up to level 0; points of size about 3 allow
    // a few single-precision ulps.
    const std::vector<double> params = {1e-6, 1e-5, 3e-4, 0.01, 0.1, 0.26, 0.5, 0.73, 1.0};
    expectReproducesNet(patch, net, params, 2e-6f);
    // The sub-patch nets too, second derivatives down to level 19 included:
    // the dominant eigenfunctions are flat here.
    expectReproducesNet(SubPatchNetCase{patch}, net, params, 2e-6f);
}

TEST(InteriorPatch, CornerIsTheLimitPoint) {
    for (int N = kMinInteriorValence; N <= kMaxInteriorValence; ++N) {
        SCOPED_TRACE(testing::Message() << "N = " << N);
        const std::vector<Float3> points = randomPoints(2 * N + 8, N);
        Float3 limit{};
        for (int d = 0; d < 3; ++d) {
            double sum = double(N) * N * points[0][d];
            for (int i = 0; i < N; ++i) sum += 4.0 * points[2 * i + 1][d] + points[2 * i + 2][d];
            limit[d] = float(sum / (N * (N + 5.0)));
        }
        const EigenPatchCase patch({false, N, 0, 2 * N + 8}, points);
        // The first coefficient is the limit point itself, up to the
        // single-precision sum of 2N+8 products.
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
