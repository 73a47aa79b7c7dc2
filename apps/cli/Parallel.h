// Work split over a fixed number of std::threads.
#ifndef QELSUBD_APPS_CLI_PARALLEL_H
#define QELSUBD_APPS_CLI_PARALLEL_H

#include <cstddef>
#include <functional>

namespace qelsubd::cli {

class Progress;

/// `threads` below 1 means one per core.
int resolveThreadCount(int threads);

/// Calls `work(begin, end)` on consecutive chunks of [0, count) from
/// `threads` threads. The calling thread only waits and feeds `progress`
/// (which may be null). An exception thrown by `work` is rethrown here
/// once every thread has stopped.
void parallelFor(std::size_t count, int threads,
                 const std::function<void(std::size_t, std::size_t)>& work, Progress* progress);

}  // namespace qelsubd::cli

#endif
