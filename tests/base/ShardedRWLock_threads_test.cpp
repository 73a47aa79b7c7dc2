// The sharded reader-writer lock keeps the meaning of a reader-writer lock:
// readers run together, a writer runs alone, and readers cannot starve it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "base/ShardedRWLock.h"

namespace qelsubd {
namespace {

using Clock = std::chrono::steady_clock;

int threadCount() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 16u));
}

TEST(ShardedRWLock, ReadersHoldItTogether) {
    ShardedRWLock lock;
    const int n = threadCount();
    std::atomic<int> inside{0};
    std::atomic<int> sawAll{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i) {
        threads.emplace_back([&] {
            SharedLockGuard guard(lock);
            inside.fetch_add(1);
            // Only readers that share the lock can all be inside at once.
            const auto deadline = Clock::now() + std::chrono::seconds(10);
            while (inside.load() < n && Clock::now() < deadline) std::this_thread::yield();
            if (inside.load() == n) sawAll.fetch_add(1);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(sawAll.load(), n);
}

TEST(ShardedRWLock, AWriterRunsAlone) {
    ShardedRWLock lock;
    const int n = threadCount();
    constexpr int kRounds = 2000;
    // Plain ints: any overlap of a writer with anyone else is a data race
    // (ThreadSanitizer) and shows as a torn pair.
    int first = 0;
    int second = 0;
    long writes = 0;
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i) {
        threads.emplace_back([&, i] {
            for (int r = 0; r < kRounds; ++r) {
                if ((r + i) % 8 == 0) {
                    ExclusiveLockGuard guard(lock);
                    ++first;
                    ++writes;
                    ++second;
                } else {
                    SharedLockGuard guard(lock);
                    if (first != second) torn.fetch_add(1);
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(torn.load(), 0);
    long expected = 0;
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < kRounds; ++r) expected += (r + i) % 8 == 0;
    EXPECT_EQ(writes, expected);
    EXPECT_EQ(first, second);
}

TEST(ShardedRWLock, ReadersDoNotStarveAWriter) {
    ShardedRWLock lock;
    const int n = threadCount();
    std::atomic<bool> stop{false};
    std::atomic<int> readersRunning{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < n; ++i) {
        readers.emplace_back([&] {
            readersRunning.fetch_add(1);
            while (!stop.load(std::memory_order_relaxed)) {
                SharedLockGuard guard(lock);
                std::this_thread::yield();  // keep every shard busy most of the time
            }
        });
    }
    while (readersRunning.load() < n) std::this_thread::yield();

    auto writer = std::async(std::launch::async, [&] {
        for (int i = 0; i < 50; ++i) ExclusiveLockGuard guard(lock);
    });
    const bool done = writer.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    stop.store(true);
    for (std::thread& t : readers) t.join();
    writer.wait();
    EXPECT_TRUE(done) << "the writer waited more than 20 s behind " << n << " readers";
}

}  // namespace
}  // namespace qelsubd
