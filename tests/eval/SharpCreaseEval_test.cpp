// Faces beside infinitely sharp creases evaluate through the mesh cut at
// them, and agree with the refined mesh; what the cut cannot reproduce is
// refused and named.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/GatherMeshes.h"
#include "support/MessageCapture.h"
#include "support/OracleChecks.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

// Vertex (i, j) of bumpyGrid(6, 6) is 7j + i.
int at(int i, int j) { return 7 * j + i; }

// The grid edges along straight runs between the points.
std::vector<int> chain(const std::vector<std::pair<int, int>>& points) {
    std::vector<int> pairs;
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        auto [i, j] = points[k];
        const auto [ti, tj] = points[k + 1];
        while (i != ti || j != tj) {
            pairs.push_back(at(i, j));
            i += (ti > i) - (ti < i);
            j += (tj > j) - (tj < j);
            pairs.push_back(at(i, j));
        }
    }
    return pairs;
}

void makeSharp(QelSubd& mesh, const std::vector<int>& pairs) {
    const std::vector<float> s(pairs.size() / 2, 10.0f);
    ASSERT_TRUE(mesh.setEdgeSharpness(static_cast<int>(s.size()), pairs.data(), s.data()));
}

OracleResult againstRefined(const std::vector<int>& pairs, int level) {
    auto original = buildMesh(bumpyGrid(6, 6));
    auto refined = buildMesh(bumpyGrid(6, 6), true);
    makeSharp(*original, pairs);
    makeSharp(*refined, pairs);
    refined->subdivide(level);
    return compareVertexLimits(*original, *refined, level);
}

// A closed loop turns at its corners with two sharp edges each: a crease
// everywhere, so every face evaluates as the refined mesh has it.
TEST(SharpCreaseEval, ClosedCreaseAgreesWithRefinement) {
    const std::vector<int> loop = chain({{1, 1}, {4, 1}, {4, 3}, {2, 3}, {2, 5}, {1, 5}, {1, 1}});
    for (int level : {1, 2}) {
        const OracleResult r = againstRefined(loop, level);
        EXPECT_EQ(r.failed, 0) << "level " << level;
        EXPECT_GT(r.compared, 0);
        EXPECT_LT(r.worst, 6e-6) << r.where;
        EXPECT_LT(r.worstAtExtraordinary, 6e-6) << r.whereExtraordinary;
    }
}

// An open crease ends in darts inside the grid: the faces at them are
// refused with the reason, the others agree with refinement.
TEST(SharpCreaseEval, CreaseEndingInsideRefusesItsDarts) {
    MessageCapture capture;
    std::vector<std::string>& messages = capture.messages;
    const std::vector<int> open = chain({{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}});
    auto mesh = buildMesh(bumpyGrid(6, 6));
    makeSharp(*mesh, open);
    // Face (i, j) is 6j + i: the darts are corners of faces 12, 13, 18, 19
    // and 16, 17, 22, 23; the four between them lie along the crease.
    for (int f : {12, 13, 18, 19, 16, 17, 22, 23}) EXPECT_FALSE(mesh->isFaceEvaluable(f)) << f;
    for (int f : {14, 15, 20, 21}) EXPECT_TRUE(mesh->isFaceEvaluable(f)) << f;
    double p[3];
    EXPECT_FALSE(mesh->evaluatePosition(12, 0.5, 0.5, p, nullptr, nullptr));
    EXPECT_EQ(messages,
              std::vector<std::string>{"Subd::eval() on face 12: a dart is not evaluated yet\n"});

    const OracleResult r = againstRefined(open, 2);
    EXPECT_GT(r.failed, 0);
    EXPECT_GT(r.compared, r.failed);
    EXPECT_LT(r.worst, 6e-6) << r.where;
}

}  // namespace
}  // namespace qelsubd::test
