// The crease rule choice and transition weight that refinement, the
// one-rings of crease limits and the cut mesh share, in both precisions.
#include "refine/CreaseScheme.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qelsubd {
namespace {

struct Sharpness {
    double own;
    std::vector<double> edges;  // far end k for edge k
};

// The sharpness in the order the one-rings give it: the point's own first.
template <class Real>
struct Visit {
    const Sharpness& s;
    template <class F>
    void operator()(F f) const {
        f(static_cast<Real>(s.own), -1);
        for (size_t k = 0; k < s.edges.size(); ++k) f(static_cast<Real>(s.edges[k]), int(k));
    }
};

struct RuleCase {
    Sharpness sharpness;
    bool boundary;
    CreaseRule now;
    CreaseRule next;
    int ends[2];  // of `now` when it is a crease
    double weight;
};

TEST(CreaseScheme, RuleAndTransitionWeightInBothPrecisions) {
    const RuleCase cases[] = {
        {{0.0, {0.0, 2.0, 0.0, 3.0}}, false, CreaseRule::Crease, CreaseRule::Crease, {1, 3}, 1.0},
        // Sharpness 0.5 and 1 go this step: their average weighs this rule.
        {{0.0, {0.5, 0.0, 1.0}}, false, CreaseRule::Crease, CreaseRule::Smooth, {0, 2}, 0.75},
        {{0.0, {2.0, 0.5, 10.0}}, false, CreaseRule::Corner, CreaseRule::Crease, {0, 1}, 0.5},
        {{0.0, {10.0}}, false, CreaseRule::Smooth, CreaseRule::Smooth, {0, 0}, 1.0},
        {{0.0, {0.25}}, true, CreaseRule::Corner, CreaseRule::Smooth, {0, 0}, 0.25},
        {{1.5, {}}, false, CreaseRule::Corner, CreaseRule::Corner, {0, 0}, 1.0},
        {{0.5, {3.0, 3.0}}, false, CreaseRule::Corner, CreaseRule::Crease, {0, 1}, 0.5},
        // Infinite sharpness is never lowered.
        {{12.0, {}}, true, CreaseRule::Corner, CreaseRule::Corner, {0, 0}, 1.0},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "own " << c.sharpness.own << ", " << c.sharpness.edges.size() << " edges");
        int ends[2] = {-1, -1};
        int childEnds[2] = {-1, -1};
        EXPECT_EQ(chooseCreaseRule<float>(Visit<float>{c.sharpness}, c.boundary, 0, ends), c.now);
        EXPECT_EQ(chooseCreaseRule<float>(Visit<float>{c.sharpness}, c.boundary, 1, childEnds),
                  c.next);
        if (c.now == CreaseRule::Crease) {
            EXPECT_EQ(ends[0], c.ends[0]);
            EXPECT_EQ(ends[1], c.ends[1]);
        }
        EXPECT_EQ(chooseCreaseRule<double>(Visit<double>{c.sharpness}, c.boundary, 0, ends), c.now);
        EXPECT_EQ(chooseCreaseRule<double>(Visit<double>{c.sharpness}, c.boundary, 1, ends),
                  c.next);
        EXPECT_EQ(transitionWeight<float>(Visit<float>{c.sharpness}), static_cast<float>(c.weight));
        EXPECT_EQ(transitionWeight<double>(Visit<double>{c.sharpness}), c.weight);
    }
}

// Refinement's crease point was once 3/4 v + 1/8 (a + b); the boundary rule
// it takes now must round to the same bits, or refined creases move.
TEST(CreaseScheme, CreaseVertexRoundsAsTheThreeQuarterForm) {
    uint32_t state = 2024;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int32_t>(state)) * 0x1p-20f;
    };
    for (int i = 0; i < 20000; ++i) {
        const Float3 v{next(), next(), next()};
        const Float3 a{next(), -v[1], next() * 0x1p-12f};
        const Float3 b{next(), next(), v[2]};
        const Float3 p = sharpVertexPoint(CreaseRule::Crease, v, a, b);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(p[k], 0.75f * v[k] + 0.125f * (a[k] + b[k]));
        EXPECT_EQ(sharpVertexPoint(CreaseRule::Corner, v, a, b), v);
    }
}

}  // namespace
}  // namespace qelsubd
