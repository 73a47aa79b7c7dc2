#include "eval/ShardedRWLock.h"

#include <atomic>

namespace qelsubd {

int ShardedRWLock::nextShard() {
    static std::atomic<unsigned> nextThread{0};
    return static_cast<int>(nextThread.fetch_add(1, std::memory_order_relaxed) % kShards);
}

}  // namespace qelsubd
