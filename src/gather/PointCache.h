// Concurrent maps of face and edge points of one step, which the gathering
// no longer reads or fills: it computes the points each gather needs on its
// own stack. They stay only until their owner drops them.
#ifndef QELSUBD_GATHER_POINT_CACHE_H
#define QELSUBD_GATHER_POINT_CACHE_H

#include <tbb/concurrent_unordered_map.h>
#include <tbb/tbb_allocator.h>

#include <functional>
#include <memory>
#include <utility>

#include "base/PointTypes.h"

#if defined(__SANITIZE_THREAD__)
#define QELSUBD_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QELSUBD_THREAD_SANITIZER 1
#endif
#endif

namespace qelsubd {

// ThreadSanitizer does not see oneTBB's scalable allocator hand a node
// freed by one thread (the loser of an insert race) to another, and
// reports the reuse as a race; under it the caches allocate with malloc.
#if defined(QELSUBD_THREAD_SANITIZER)
using PointCacheAllocator = std::allocator<std::pair<const int, Float3>>;
#else
using PointCacheAllocator = tbb::tbb_allocator<std::pair<const int, Float3>>;
#endif

/// Face or edge id to its point; entries are inserted once, complete.
using PointCache = tbb::concurrent_unordered_map<int, Float3, std::hash<int>, std::equal_to<int>,
                                                 PointCacheAllocator>;

/// A copy of the owner starts with empty maps.
struct PointCaches {
    PointCache facePointCache;
    PointCache edgePointCache;

    PointCaches() = default;
    PointCaches(const PointCaches&) {}
    PointCaches& operator=(const PointCaches&) { return *this; }
    /// Not safe against concurrent inserts: the caller excludes evaluations.
    void clear() {
        facePointCache.clear();
        edgePointCache.clear();
    }
};

}  // namespace qelsubd

#endif
