/*
 * Eight threads each call the builder of the boundary eigen index and copy every record straight
 * into their own slot of one shared vector. After the joins the main thread compares the copies
 * with thread 0's, so a call that returned before the records were complete would show up as a
 * difference.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "patch/EigenTables.h"

namespace qelsubd::test {
namespace {

// Copies taken by threads that raced to build the index.
struct Snapshot {
    int32_t eigenvalues, u, w6, w7;
    std::vector<int32_t> x2;
};

TEST(BoundaryEigenIndex, ConcurrentFirstCallersSeeCompleteRecords) {
    constexpr int kThreads = 8;
    std::vector<std::vector<Snapshot>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &seen] {
            buildBoundaryEigenIndex(kMaxBoundaryValence);
            for (int n = 2; n <= kMaxBoundaryValence; ++n) {
                const BoundaryEigenRecord& r = boundaryEigenIndex[n - 2];
                seen[t].push_back({r.eigenvalues, r.u, r.w6, r.w7, r.x2});
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int n = 2; n <= kMaxBoundaryValence; ++n) {
            const Snapshot& s = seen[t][n - 2];
            const Snapshot& first = seen[0][n - 2];
            SCOPED_TRACE(testing::Message() << "thread " << t << ", n = " << n);
            EXPECT_EQ(s.eigenvalues, first.eigenvalues);
            EXPECT_EQ(s.u, first.u);
            EXPECT_EQ(s.w6, first.w6);
            EXPECT_EQ(s.w7, first.w7);
            EXPECT_EQ(s.x2, first.x2);
            // Copies that agree could still all be short, so the length is checked by itself: n =
            // 5 needs 5 >> 1 = 2 entries.
            EXPECT_EQ(s.x2.size(), static_cast<std::size_t>(n >> 1));
        }
    }
    EXPECT_EQ(seen[0][kMaxBoundaryValence - 2].eigenvalues, 171094);
}

}  // namespace
}  // namespace qelsubd::test
