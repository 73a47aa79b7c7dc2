// Threads meeting a valence beyond the tables at the same time: one
// computation, published to all of them, and its data read without a lock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "patch/EigenSource.h"

namespace qelsubd {
namespace {

TEST(EigenSource, ThreadsShareOneComputationPerValence) {
    constexpr int kThreads = 8;
    // Valences no other test of this program computes.
    const int interiorValences[] = {53, 57};
    const int boundaryValences[] = {23, 27};
    std::vector<const InteriorEigenView*> interior(kThreads * 2);
    std::vector<const BoundaryEigenView*> boundary(kThreads * 2);
    std::vector<double> sums(kThreads, 0.0);
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            for (int i = 0; i < 2; ++i) {
                // Half the threads take the valences in the other order.
                const int j = (t % 2 == 0) ? i : 1 - i;
                interior[t * 2 + j] = interiorEigen(interiorValences[j]);
                boundary[t * 2 + j] = boundaryEigen(boundaryValences[j]);
            }
            for (int j = 0; j < 2; ++j) {
                if (interior[t * 2 + j]) sums[t] += interior[t * 2 + j]->inverse[0];
                if (boundary[t * 2 + j]) sums[t] += boundary[t * 2 + j]->faces.back().e[0];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int j = 0; j < 2; ++j) {
            ASSERT_NE(interior[t * 2 + j], nullptr);
            ASSERT_NE(boundary[t * 2 + j], nullptr);
            EXPECT_EQ(interior[t * 2 + j], interior[j]);
            EXPECT_EQ(boundary[t * 2 + j], boundary[j]);
        }
        EXPECT_EQ(sums[t], sums[0]);
    }
    EXPECT_EQ(interior[0]->eigenvalues[0], 1.0);
    EXPECT_EQ(boundary[0]->eigenvalues[0], 1.0);
}

}  // namespace
}  // namespace qelsubd
