// The first limit request may come from many threads at once.
#include <gtest/gtest.h>

#include <thread>

#include "support/RefineMeshes.h"

namespace qelsubd::test {
namespace {

TEST(LimitPositionsThreads, ConcurrentFirstRequestsAgreeWithOneThread) {
    const MeshData data = fanMesh(7);
    auto reference = buildMesh(data);
    reference->subdivide(1);
    std::vector<Float3> expected;
    // The refined mesh has more vertices than the input data, so the count is taken from the
    // object.
    for (size_t v = 0; v < impl(*reference).mesh.positions.size(); ++v) {
        const float* p = reference->getLimitPosition(static_cast<unsigned>(v));
        expected.push_back({p[0], p[1], p[2]});
    }
    for (int round = 0; round < 5; ++round) {
        auto mesh = buildMesh(data);
        // Finished limits are kept in the object, so each round needs a new one to have a first
        // request again.
        mesh->subdivide(1);
        // The outer vector has its full size before any thread starts, and each thread appends to
        // its own entry, so no lock is needed.
        std::vector<std::vector<Float3>> seen(8);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                for (size_t v = 0; v < expected.size(); ++v) {
                    // Threads start 5 vertices apart, thread 3 at vertex 15, so they ask for
                    // different vertices at the same time.
                    const size_t vertex = (v + 5 * t) % expected.size();
                    const float* p = mesh->getLimitPosition(static_cast<unsigned>(vertex));
                    seen[t].push_back({p[0], p[1], p[2]});
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        for (int t = 0; t < 8; ++t)
            for (size_t v = 0; v < expected.size(); ++v)
                ASSERT_EQ(seen[t][v], expected[(v + 5 * t) % expected.size()]) << "thread " << t;
    }
}

}  // namespace
}  // namespace qelsubd::test
