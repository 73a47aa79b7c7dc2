// Threads that evaluate the positions and texture coordinates of faces at
// a vertex beyond the eigenstructures from cold race to build the levels
// of its local refinement and to store their records, beside one batch
// call, and again after a position update: each
// result equals the one thread's. (A prepare of these 600 faces would split
// into tasks that the scheduler hands over out of the sanitizer's sight.)
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "support/EvalMeshes.h"
#include "support/GatherMeshes.h"
#include "support/NearCorner.h"

namespace qelsubd::test {
namespace {

using Values = std::vector<std::array<double, 11>>;

// Faces 0..faces-1 at points ever closer to corner 0, to depth 40.
constexpr int kFaces = 24;
constexpr int kDepths = 21;

Values evaluateAll(QelSubd& mesh, int offset) {
    Values values(static_cast<size_t>(kFaces) * kDepths);
    for (int k = 0; k < kFaces * kDepths; ++k) {
        const int at = (k + offset) % (kFaces * kDepths);  // each thread starts elsewhere
        const double d = std::ldexp(0.7, -2 * (at % kDepths));
        double* x = values[static_cast<size_t>(at)].data();
        EXPECT_TRUE(mesh.evaluatePosition(at / kDepths, d, 0.6 * d, x, x + 3, x + 6));
        EXPECT_TRUE(mesh.evaluateUV(at / kDepths, d, 0.6 * d, x + 9, x + 10));
    }
    return values;
}

std::vector<double> evaluateBatch(QelSubd& mesh) {
    std::vector<int> faces;
    std::vector<double> us, vs;
    for (int k = 0; k < kFaces * kDepths; ++k) {
        const double d = std::ldexp(0.7, -2 * (k % kDepths));
        faces.push_back(k / kDepths);
        us.push_back(d);
        vs.push_back(0.6 * d);
    }
    const int n = static_cast<int>(faces.size());
    std::vector<double> positions(3 * faces.size());
    EXPECT_EQ(mesh.evaluateMany(n, faces.data(), us.data(), vs.data(), positions.data(), nullptr,
                                nullptr, nullptr, nullptr, nullptr),
              n);
    return positions;
}

void expectEveryThreadGets(QelSubd& mesh, const Values& expected,
                           const std::vector<double>& batch) {
    constexpr int kThreads = 8;
    std::vector<Values> results(kThreads);
    std::vector<double> batchResult;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            if (t == 0) batchResult = evaluateBatch(mesh);
            results[t] = evaluateAll(mesh, 37 * t);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(results[t], expected) << "thread " << t;
    EXPECT_EQ(batchResult, batch);
}

TEST(RefinedCornersThreads, ColdMeshGivesEveryThreadTheSameResults) {
    MeshData data = fanMesh(600, 1, true, false);
    bendAndJitter(data, 0.08f);
    auto reference = buildMesh(data);
    for (int f = 0; f < kFaces; ++f) ASSERT_EQ(cornerAt(*reference, f, 0), 0) << f;
    const Values expected = evaluateAll(*reference, 0);
    const std::vector<double> batch = evaluateBatch(*reference);
    auto mesh = buildMesh(data);
    expectEveryThreadGets(*mesh, expected, batch);

    // Moved points: the levels are built again, from cold, for both.
    for (float& c : data.positions) c *= 1.5f;
    reference->setVertexPositions(data.positions.data(), 0, -1);
    mesh->setVertexPositions(data.positions.data(), 0, -1);
    const Values moved = evaluateAll(*reference, 0);
    EXPECT_NE(moved, expected);
    expectEveryThreadGets(*mesh, moved, evaluateBatch(*reference));
}

}  // namespace
}  // namespace qelsubd::test
