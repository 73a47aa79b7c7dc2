// The tool's parallel loop on oneTBB: every index once, no more threads than
// asked for (also in the library's own oneTBB loops), errors come back.
#include <gtest/gtest.h>
#include <tbb/parallel_for.h>

#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "cli/common/Parallel.h"

namespace qelsubd::cli {
namespace {

TEST(ParallelFor, VisitsEveryIndexOnceOnAtMostTheThreadsAskedFor) {
    for (size_t count : {size_t(0), size_t(1), size_t(255), size_t(100000)})
        for (int threads : {1, 3, 0}) {
            SCOPED_TRACE(testing::Message() << count << " items, " << threads << " threads");
            std::vector<int> visits(count, 0);
            std::mutex mutex;
            std::set<std::thread::id> ids;
            parallelFor(
                count, threads,
                [&](size_t begin, size_t end) {
                    for (size_t i = begin; i < end; ++i) ++visits[i];
                    std::lock_guard<std::mutex> lock(mutex);
                    ids.insert(std::this_thread::get_id());
                },
                nullptr);
            EXPECT_EQ(visits, std::vector<int>(count, 1));
            EXPECT_LE(static_cast<int>(ids.size()), resolveThreadCount(threads));
        }
}

TEST(ParallelFor, RethrowsWhatTheWorkThrows) {
    EXPECT_THROW(parallelFor(
                     10000, 4,
                     [](size_t begin, size_t) {
                         if (begin >= 5000) throw std::runtime_error("chunk failed");
                     },
                     nullptr),
                 std::runtime_error);
}

// --threads also holds oneTBB loops the tool does not run itself, such as
// the library's batch evaluation.
TEST(ThreadLimit, HoldsEveryOneTbbLoopWhileItLives) {
    const int unlimited = resolveThreadCount(0);
    {
        const ThreadLimit limit(2);
        EXPECT_EQ(resolveThreadCount(0), 2);
        std::mutex mutex;
        std::set<std::thread::id> ids;
        tbb::parallel_for(0, 20000, [&](int) {
            std::lock_guard<std::mutex> lock(mutex);
            ids.insert(std::this_thread::get_id());
        });
        EXPECT_LE(ids.size(), 2u);
    }
    EXPECT_EQ(resolveThreadCount(0), unlimited);
    const ThreadLimit none(0);
    EXPECT_EQ(resolveThreadCount(0), unlimited);
}

}  // namespace
}  // namespace qelsubd::cli
