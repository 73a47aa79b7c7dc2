/*
 * Runs chunked loops on oneTBB in an arena of the requested size and reports progress from the
 * calling thread. A ThreadLimit caps the process while it lives, and resolveThreadCount reads that
 * cap when no count is asked for, so the limit has to exist before the loop starts to shape its
 * arena.
 */
#include "cli/common/Parallel.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <atomic>
#include <thread>

#include "cli/common/Progress.h"

namespace qelsubd::cli {

namespace {

// Small enough to balance the faces of different cost, large enough that
// scheduling costs little beside the work.
constexpr std::size_t kChunk = 256;

}  // namespace

ThreadLimit::ThreadLimit(int threads) {
    if (threads >= 1)
        control_ = std::make_unique<tbb::global_control>(
            tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(threads));
}

int resolveThreadCount(int threads) {
    if (threads >= 1) return threads;
    return static_cast<int>(
        tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism));
}

void parallelFor(std::size_t count, int threads,
                 const std::function<void(std::size_t, std::size_t)>& work, Progress* progress) {
    // Items finished on all threads. Relaxed order is enough, as the sum feeds the display and
    // guards no other data.
    std::atomic<std::size_t> done{0};
    const std::thread::id caller = std::this_thread::get_id();
    tbb::task_arena arena(resolveThreadCount(threads));
    arena.execute([&]() {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, kChunk),
                          [&](const tbb::blocked_range<std::size_t>& range) {
                              work(range.begin(), range.end());
                              const std::size_t sum =
                                  done.fetch_add(range.size(), std::memory_order_relaxed) +
                                  range.size();
                              // Progress has no locking, so the other threads just add to the sum,
                              // and the caller shows their share with its own next chunk.
                              if (progress && std::this_thread::get_id() == caller)
                                  progress->show(sum);
                          });
    });
    if (progress) progress->finish();
}

}  // namespace qelsubd::cli
