// Faces beside finite sharpness evaluate through their local refinement and
// agree with the refined mesh, values and derivatives, inside the faces and
// at the refined vertices' limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/GatherMeshes.h"
#include "support/OracleChecks.h"
#include "support/RefineMeshes.h"
#include "support/SharpEdges.h"
#include "support/TestMeshes.h"

namespace qelsubd::test {
namespace {

struct Run {
    std::vector<int> pairs;
    float sharpness;
};

struct Case {
    const char* name;
    MeshData data;
    std::vector<Run> edges;
    std::vector<std::pair<int, float>> vertices;
};

void applySharpness(QelSubd& mesh, const Case& c) {
    for (const Run& run : c.edges) {
        const std::vector<float> s(run.pairs.size() / 2, run.sharpness);
        ASSERT_TRUE(mesh.setEdgeSharpness(static_cast<int>(s.size()), run.pairs.data(), s.data()));
    }
    for (const auto& [v, s] : c.vertices) ASSERT_TRUE(mesh.setVertexSharpness(1, &v, &s));
}

std::vector<Case> cases() {
    const MeshData grid = bumpyGrid(6, 6);
    const MeshData star = starMesh(5, 3, true).data;
    return {
        {"crease 2.5 across the grid", grid, {{gridChain({{0, 3}, {6, 3}}), 2.5f}}, {}},
        {"closed loop at 1",
         grid,
         {{gridChain({{1, 1}, {4, 1}, {4, 4}, {1, 4}, {1, 1}}), 1.0f}},
         {}},
        {"open crease at 0.5 ending inside", grid, {{gridChain({{1, 2}, {5, 2}}), 0.5f}}, {}},
        {"vertex sharpness 1.5", grid, {}, {{gridVertex(3, 3), 1.5f}}},
        {"crease 3 crossing an infinite one",
         grid,
         {{gridChain({{3, 0}, {3, 6}}), 10.0f}, {gridChain({{0, 3}, {6, 3}}), 3.0f}},
         {}},
        {"every edge of a star at 1.7", star, {{everyEdge(star), 1.7f}}, {}},
    };
}

// Sizes are about 6 (grid) and 2 (star); float control points refined a
// few times leave errors of a few 1e-7 relative.
constexpr double kTolerance = 6e-6;

TEST(SemiSharpEval, AgreesWithRefinement) {
    for (const Case& c : cases()) {
        auto original = buildMesh(c.data);
        applySharpness(*original, c);
        for (int f = 0; f < c.data.numFaces(); ++f)
            EXPECT_TRUE(original->isFaceEvaluable(f)) << c.name << " face " << f;
        for (int level : {1, 3}) {
            auto refined = buildMesh(c.data, true);
            applySharpness(*refined, c);
            refined->subdivide(level);
            const OracleResult limits = compareVertexLimits(*original, *refined, level);
            EXPECT_EQ(limits.failed, 0) << c.name << " level " << level;
            EXPECT_GT(limits.compared, 0) << c.name;
            EXPECT_LT(limits.worst, kTolerance) << c.name << " " << limits.where;
            EXPECT_LT(limits.worstAtExtraordinary, kTolerance)
                << c.name << " " << limits.whereExtraordinary;
            const OracleResult inside =
                compareCagePositions(*original, *refined, level, 300, 7u + level, 0.1);
            EXPECT_EQ(inside.failed, 0) << c.name << " level " << level;
            EXPECT_LT(inside.worst, kTolerance)
                << c.name << " level " << level << " " << inside.where;
        }
    }
}

// The sharpness shows: the surface beside the crease is not the smooth one.
TEST(SemiSharpEval, CreasePullsTheSurface) {
    const Case c = cases()[0];
    auto smooth = buildMesh(c.data);
    auto creased = buildMesh(c.data);
    applySharpness(*creased, c);
    // Face 15 = (3, 2) has the crease along its top edge.
    double a[3], b[3];
    ASSERT_TRUE(smooth->evaluatePosition(15, 0.5, 1.0, a, nullptr, nullptr));
    ASSERT_TRUE(creased->evaluatePosition(15, 0.5, 1.0, b, nullptr, nullptr));
    EXPECT_GT(std::fabs(a[2] - b[2]), 1e-3);
}

// Worst position error, relative to the grid's size of 6, of the grid
// moved by 10,000 times its size against the grid at home, over the faces
// beside the crease of case 0.
double movedGridError(float sharpness) {
    const MeshData home = bumpyGrid(6, 6);
    MeshData moved = home;
    const double shift[3] = {6e4, -3.6e4, 1.8e4};
    for (size_t i = 0; i < moved.positions.size(); ++i)
        moved.positions[i] = static_cast<float>(home.positions[i] + shift[i % 3]);
    Case c = cases()[0];
    c.edges[0].sharpness = sharpness;
    auto atHome = buildMesh(home);
    auto away = buildMesh(moved);
    applySharpness(*atHome, c);
    applySharpness(*away, c);
    double worst = 0.0;
    for (int f : {14, 15, 20, 21}) {
        for (double u : {0.1, 0.5, 0.9}) {
            for (double v : {0.1, 0.5, 0.95}) {
                double p[3], q[3];
                EXPECT_TRUE(atHome->evaluatePosition(f, u, v, p, nullptr, nullptr));
                EXPECT_TRUE(away->evaluatePosition(f, u, v, q, nullptr, nullptr));
                double d = 0.0;
                for (int k = 0; k < 3; ++k)
                    d += (q[k] - shift[k] - p[k]) * (q[k] - shift[k] - p[k]);
                worst = std::max(worst, std::sqrt(d) / 6.0);
            }
        }
    }
    return worst;
}

// Far from the origin the input's own rounding (about 1e-4 of the size
// here) is all there is: the local refinement rounds near its points, and
// adds no more than the infinitely sharp crease's path does (which refines
// once, at the far place). Refining at the far place gave 3 times more.
TEST(SemiSharpEval, FarFromTheOriginRoundsOnlyTheInput) {
    const double infinite = movedGridError(10.0f);
    EXPECT_GT(infinite, 0.0);
    EXPECT_LT(movedGridError(2.5f), 1.5 * infinite);
}

// A dart whose sharp edge ends at finite vertex sharpness: the cut keeps
// the edge's sides apart, the faces at the dart take its eigenstructure
// (the far end's rule reaches no point they need) and those at the sharp
// vertex refine locally; all agree with the refined mesh.
TEST(SemiSharpEval, DartBesideFiniteSharpness) {
    Case c{"dart",
           bumpyGrid(6, 6),
           {{gridChain({{3, 3}, {4, 3}}), 10.0f}},
           {{gridVertex(4, 3), 1.0f}}};
    auto mesh = buildMesh(c.data);
    applySharpness(*mesh, c);
    auto refined = buildMesh(c.data, true);
    applySharpness(*refined, c);
    refined->subdivide(2);
    refined->setIsCageFaceEvaluation(true);
    // Faces 14 and 20 are at the dart (3, 3) only, 15 and 21 at (4, 3) too.
    for (int f : {14, 15, 20, 21}) {
        EXPECT_TRUE(mesh->isFaceEvaluable(f)) << f;
        for (const auto& [u, v] : {std::pair{0.0, 0.0}, std::pair{0.3, 0.7}, std::pair{0.9, 0.1}}) {
            double p[3], q[3];
            ASSERT_TRUE(mesh->evaluatePosition(f, u, v, p, nullptr, nullptr)) << f;
            ASSERT_TRUE(refined->evaluatePosition(f, u, v, q, nullptr, nullptr)) << f;
            for (int d = 0; d < 3; ++d) EXPECT_NEAR(p[d], q[d], kTolerance) << f;
        }
    }
}

// Position, derivatives and texture coordinate at a few points of every
// face, as bits; a face that does not evaluate leaves a mark of its own.
std::vector<uint64_t> evaluationBits(QelSubd& mesh) {
    std::vector<uint64_t> bits;
    const int faces = mesh.getNumFaces(false);
    for (int f = 0; f < faces; ++f) {
        for (const auto& [u, v] : {std::pair{0.1, 0.2}, std::pair{0.5, 0.5}, std::pair{0.9, 0.7}}) {
            double values[11];
            if (!mesh.evaluate(f, u, v, &values[0], &values[1], &values[2], &values[5],
                               &values[8])) {
                bits.push_back(~uint64_t(f));
                continue;
            }
            for (double x : values) {
                uint64_t b;
                std::memcpy(&b, &x, sizeof b);
                bits.push_back(b);
            }
        }
    }
    return bits;
}

// Each point moved its own way, so that no level could keep old points and
// still agree.
std::vector<float> movedPoints(const MeshData& data, float by) {
    std::vector<float> moved = data.positions;
    for (size_t i = 0; i < moved.size(); ++i)
        moved[i] += by * static_cast<float>(std::sin(0.7 * static_cast<double>(i) + by));
    return moved;
}

std::unique_ptr<QelSubd> creasedMesh(const Case& c, const std::vector<float>& positions,
                                     bool logical) {
    MeshData data = c.data;
    data.positions = positions;
    auto mesh = buildMesh(data);
    applySharpness(*mesh, c);
    mesh->setUseLogicalIds(logical);
    return mesh;
}

// Moving the points keeps the cut and the levels' topology and makes only
// their points again: every value is the one a mesh built at the new
// points gives, after one update, after two in a row (the second in two
// ranges) with no evaluation between, and after a crease change that
// follows a move. With logical ids the update derives the level-1 mesh
// again first.
void expectMovesAsFreshMeshes(const Case& c, bool logical) {
    auto mesh = creasedMesh(c, c.data.positions, logical);
    const std::vector<uint64_t> before = evaluationBits(*mesh);
    EXPECT_TRUE(mesh->isFaceEvaluable(0) || mesh->isFaceEvaluable(1)) << c.name;
    const std::vector<float> once = movedPoints(c.data, 0.05f);
    mesh->setVertexPositions(once.data(), 0, -1);
    const std::vector<uint64_t> afterOnce = evaluationBits(*mesh);
    EXPECT_NE(afterOnce, before) << c.name;
    EXPECT_EQ(afterOnce, evaluationBits(*creasedMesh(c, once, logical))) << c.name;

    const std::vector<float> twice = movedPoints(c.data, -0.08f);
    const int half = c.data.numVertices() / 2;
    mesh->setVertexPositions(once.data(), 0, -1);
    mesh->setVertexPositions(twice.data() + 3 * half, half, -1);
    mesh->setVertexPositions(twice.data(), 0, half);
    EXPECT_EQ(evaluationBits(*mesh), evaluationBits(*creasedMesh(c, twice, logical))) << c.name;
    if (logical) return;

    // Twice as sharp: the levels' topology changes with the creases.
    mesh->setVertexPositions(once.data(), 0, -1);
    Case sharper = c;
    for (auto& run : sharper.edges) run.sharpness = std::min(2.0f * run.sharpness, 10.0f);
    for (auto& vertex : sharper.vertices) vertex.second *= 2.0f;
    applySharpness(*mesh, sharper);
    EXPECT_EQ(evaluationBits(*mesh), evaluationBits(*creasedMesh(sharper, once, false))) << c.name;
}

TEST(SemiSharpEval, MovedPointsEvaluateAsAFreshMesh) {
    std::vector<Case> all = cases();
    all.push_back(
        {"infinite crease only", bumpyGrid(6, 6), {{gridChain({{0, 2}, {6, 2}}), 10.0f}}, {}});
    for (const Case& c : all) expectMovesAsFreshMeshes(c, false);
    // The edges between the three faces, one infinitely sharp.
    const Case polygons{"logical level one",
                        withUnevenUVs(mixedPolygonMesh()),
                        {{{1, 2}, 10.0f}, {{3, 4}, 2.5f}},
                        {}};
    expectMovesAsFreshMeshes(polygons, true);
}

}  // namespace
}  // namespace qelsubd::test
