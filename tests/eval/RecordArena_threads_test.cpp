// Threads that come and go carve records out of one arena across resets:
// each gets storage no other thread touches, and the budget counts exactly
// one block per thread. Early threads leave before late ones first
// allocate, so that the late ones find storage the early ones gave back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "eval/RecordArena.h"

namespace qelsubd::test {
namespace {

// Runs rounds of short-lived threads against one arena and checks, once they are joined, that each
// record still holds the stamp its thread wrote. A Record carries offset, size and stamp from
// fillRecords, which runs in the workers, to intact and rounded, which the main thread calls. The
// arena lives through all rounds, and reset is called only while no worker is running.
struct Record {
    uint64_t offset;
    std::size_t bytes;
    uint32_t stamp;
};

// A size per record in 16..1000 bytes: each thread's records fit in one
// block.
std::size_t sizeOf(int thread, int k) {
    // Thread 7, record 7 gives 16 + 966 = 982 bytes; thread 11, record 7 wraps, 1114 % 985 = 129,
    // and gives 145.
    return 16 + static_cast<std::size_t>(thread * 37 + k * 101) % 985;
}

std::vector<Record> fillRecords(RecordArena& arena, int thread, int count, uint32_t stamp) {
    std::vector<Record> records;
    for (int k = 0; k < count; ++k) {
        const std::size_t bytes = sizeOf(thread, k);
        const uint64_t offset = arena.allocate(bytes);
        // A refused allocation ends the loop early, and the short vector then fails the caller's
        // size check.
        if (offset == RecordArena::kNone) break;
        // Sizes need not be multiples of 4: up to three tail bytes stay unwritten, and intact
        // leaves them out too.
        std::vector<uint32_t> words(bytes / 4, stamp + static_cast<uint32_t>(k));
        std::memcpy(arena.at(offset), words.data(), words.size() * 4);
        records.push_back({offset, bytes, stamp + static_cast<uint32_t>(k)});
    }
    return records;
}

bool intact(const RecordArena& arena, const Record& r) {
    std::vector<uint32_t> words(r.bytes / 4);
    std::memcpy(words.data(), arena.at(r.offset), words.size() * 4);
    for (uint32_t w : words)
        if (w != r.stamp) return false;
    return true;
}

std::size_t rounded(std::size_t bytes) {
    return (bytes + RecordArena::kAlignment - 1) / RecordArena::kAlignment *
           RecordArena::kAlignment;
}

TEST(RecordArenaThreads, ThreadsThatComeAndGoAcrossResetsKeepTheirRecordsApart) {
    constexpr int kThreads = 12;
    constexpr int kRecords = 8;
    constexpr int kRounds = 40;
    RecordArena arena(std::make_shared<RecordBudget>(std::size_t(64) << 20));
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::vector<Record>> records(kThreads);
        std::atomic<bool> go{false};
        std::atomic<int> gone{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
                const bool late = t % 2 == 1;
                if (late) {
                    while (gone.load(std::memory_order_relaxed) < kThreads / 2)
                        std::this_thread::yield();
                    // An early thread raises gone while it is still running, so the pause gives it
                    // time to exit.
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                }
                // Stamps never repeat: round 1, thread 2 uses 113 to 120 and thread 3 starts at
                // 121, so leftovers of another thread or round show up.
                const uint32_t stamp = static_cast<uint32_t>((round * kThreads + t) * kRecords + 1);
                records[t] = fillRecords(arena, t, kRecords, stamp);
                if (!late) gone.fetch_add(1, std::memory_order_relaxed);
            });
        }
        go.store(true, std::memory_order_release);
        for (std::thread& thread : threads) thread.join();

        std::size_t bytes = 0;
        for (int t = 0; t < kThreads; ++t) {
            ASSERT_EQ(records[t].size(), std::size_t(kRecords)) << "thread " << t;
            for (const Record& r : records[t]) {
                EXPECT_TRUE(intact(arena, r)) << "round " << round << " thread " << t;
                bytes += rounded(r.bytes);
            }
        }
        EXPECT_EQ(arena.bytesUsed(), bytes);
        EXPECT_EQ(arena.budgetUsed(), kThreads * RecordArena::kBlockBytes) << "round " << round;
        // The offsets are checked before this point because reset gives up the storage behind
        // them.
        arena.reset();
        EXPECT_EQ(arena.bytesUsed(), 0u);
        EXPECT_EQ(arena.budgetUsed(), 0u);
    }
}

}  // namespace
}  // namespace qelsubd::test
