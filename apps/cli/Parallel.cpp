/*
 * Runs a function over chunks of an index range on newly started threads, which draw chunks from a
 * shared atomic counter while the caller waits and shows progress. The mutex guards `running` and
 * `error`.
 */
#include "cli/Parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "cli/Progress.h"

namespace qelsubd::cli {

namespace {

// Small enough to balance the faces of different cost, large enough that
// the shared counter is not contended.
constexpr std::size_t kChunk = 256;

}  // namespace

int resolveThreadCount(int threads) {
    if (threads >= 1) return threads;
    // hardware_concurrency may return 0 when the count is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

void parallelFor(std::size_t count, int threads,
                 const std::function<void(std::size_t, std::size_t)>& work, Progress* progress) {
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex mutex;
    std::condition_variable finished;
    int running = resolveThreadCount(threads);

    auto worker = [&]() {
        try {
            for (;;) {
                if (failed.load(std::memory_order_relaxed)) break;
                // With a count of 600 the chunks are [0, 256), [256, 512) and [512, 600); the next
                // draw gets 768 and ends its thread.
                const std::size_t begin = next.fetch_add(kChunk);
                if (begin >= count) break;
                const std::size_t end = std::min(count, begin + kChunk);
                work(begin, end);
                done.fetch_add(end - begin, std::memory_order_relaxed);
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex);
            if (!error) error = std::current_exception();
            // Checked only between chunks, so chunks already begun run on.
            failed = true;
        }
        std::lock_guard<std::mutex> lock(mutex);
        // Reached after an exception too; otherwise the caller would wait forever.
        if (--running == 0) finished.notify_one();
    };

    std::vector<std::thread> pool;
    // Workers already lower `running` while the loop below starts more, so the loop needs its own
    // copy.
    const int spawned = running;
    pool.reserve(static_cast<std::size_t>(spawned));
    for (int t = 0; t < spawned; ++t) pool.emplace_back(worker);
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, std::chrono::milliseconds(100));
            if (progress) progress->show(done.load(std::memory_order_relaxed));
        }
    }
    for (std::thread& thread : pool) thread.join();
    if (progress) progress->finish();
    // Only after the joins, because destroying a joinable thread ends the program.
    if (error) std::rethrow_exception(error);
}

}  // namespace qelsubd::cli
