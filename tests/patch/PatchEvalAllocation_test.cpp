// Evaluation runs per sample on many threads; it must not touch the heap.
#include <gtest/gtest.h>

#include "patch/PatchFixtures.h"
#include "support/CountingHeap.h"

namespace qelsubd::test {
namespace {

// Everything that needs heap memory is built first, then the allocation counter is read, every
// evaluator runs, and the counter is read again. Results go to the same few locals and are never
// checked, since only the count matters here.
TEST(PatchEvalAllocation, NoEvaluationAllocates) {
    std::vector<EigenPatchCase> patches;
    for (const Configuration& c : everyConfiguration())
        patches.emplace_back(c, randomPoints(c.K, 4));
    const std::vector<Float3> net = randomPoints(16, 2);
    Float2 uvNet[16] = {};
    // Holds 2 * 50 + 8 = 108 entries, the K of interior valence 50. One buffer serves every
    // configuration, so no K may exceed it.
    std::vector<Float2> uvCoeffs(2 * 50 + 8);

    // Must stay below the last vector built above, or the test's own allocations would be counted.
    // Those vectors also guarantee a nonzero count when the counting operator is active.
    const long before = qelsubd::heap::allocations.load();
    ASSERT_GT(before, 0) << "the counting operator new is not in use";
    Double3 a, b, c;
    Double2 p, q, r;
    for (double u : {1e-6, 0.3, 1.0}) {
        evalRegularPatch(net.data(), u, 0.6, a, b, c);
        evalRegularPatchValue(net.data(), u, 0.6, a);
        evalRegularPatchSecond(net.data(), u, 0.6, a, b, c);
        evalRegularPatchUV(uvNet, u, 0.6, p);
        for (const EigenPatchCase& patch : patches) {
            patch.eval(u, 0.6 * u, a, b, c);
            patch.second(u, 0.6 * u, a, b, c);
            const Configuration& k = patch.config;
            // With v = 0.6 * u the larger parameter is u, which alone sets the level: 1e-6 lies
            // between 2^-20 and 2^-19, giving level 19, while 0.3 gives level 1 and 1.0 level 0.
            const SubPatch sub = selectSubPatch(u, 0.6 * u);
            SubPatchNet<Float3> subNet;
            SubPatchNet<Float2> subUVNet;
            if (k.boundary) {
                buildBoundarySubPatchNet(k.valence, k.k, patch.coeffs.data(), k.K, sub.level,
                                         sub.block, subNet);
                buildBoundarySubPatchNet(k.valence, k.k, uvCoeffs.data(), k.K, sub.level, sub.block,
                                         subUVNet);
            } else {
                buildInteriorSubPatchNet(k.valence, patch.coeffs.data(), sub.level, sub.block,
                                         subNet);
                buildInteriorSubPatchNet(k.valence, uvCoeffs.data(), sub.level, sub.block,
                                         subUVNet);
            }
            evalSubPatchNet(subNet, sub, a, b, c);
            evalSubPatchNetValue(subNet, sub, a);
            evalSubPatchNetSecond(subNet, sub, a, b, c);
            evalSubPatchNetUV(subUVNet, sub, p, q, r);
            evalSubPatchNetUVValue(subUVNet, sub, p);
            if (k.boundary) {
                evalBoundaryPatchUV(k.valence, k.k, uvCoeffs.data(), k.K, u, 0.6 * u, p, q, r);
                evalBoundaryPatchUVValue(k.valence, k.k, uvCoeffs.data(), k.K, u, 0.6 * u, p);
            } else {
                evalInteriorPatchUV(k.valence, uvCoeffs.data(), u, 0.6 * u, p, q, r);
                evalInteriorPatchUVValue(k.valence, uvCoeffs.data(), u, 0.6 * u, p);
            }
        }
    }
    // The vertex itself and the levels below the nets.
    for (double u : {0.0, 1e-9}) {
        // At 1e-9 the level is 29, past the power table, so this covers the std::pow path.
        for (const EigenPatchCase& patch : patches) {
            patch.eval(u, 0.6 * u, a, b, c);
            patch.second(u, 0.6 * u, a, b, c);
        }
    }
    EXPECT_EQ(qelsubd::heap::allocations.load() - before, 0);
}

}  // namespace
}  // namespace qelsubd::test
