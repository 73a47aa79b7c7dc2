// Work split over oneTBB's threads, and the limit that --threads sets.
#ifndef QELSUBD_APPS_CLI_PARALLEL_H
#define QELSUBD_APPS_CLI_PARALLEL_H

#include <tbb/global_control.h>

#include <cstddef>
#include <functional>
#include <memory>

namespace qelsubd::cli {

class Progress;

/// While it lives, at most `threads` threads run oneTBB work in this
/// process, the library's own batch evaluation included; `threads` below 1
/// sets no limit.
class ThreadLimit {
public:
    explicit ThreadLimit(int threads);

private:
    std::unique_ptr<tbb::global_control> control_;
};

/// `threads` below 1 means as many as oneTBB may use now: one per core,
/// unless a ThreadLimit says fewer.
int resolveThreadCount(int threads);

/// Calls `work(begin, end)` on chunks of [0, count) from at most `threads`
/// threads, the calling thread among them; only the calling thread feeds
/// `progress` (which may be null). An exception thrown by `work` is rethrown
/// here once every thread has stopped.
void parallelFor(std::size_t count, int threads,
                 const std::function<void(std::size_t, std::size_t)>& work, Progress* progress);

}  // namespace qelsubd::cli

#endif
