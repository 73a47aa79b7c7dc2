#include "eval/ShardedRWLock.h"

#include <atomic>

namespace qelsubd {

int ShardedRWLock::threadShard() {
    static std::atomic<unsigned> nextThread{0};
    thread_local const int shard =
        static_cast<int>(nextThread.fetch_add(1, std::memory_order_relaxed) % kShards);
    return shard;
}

}  // namespace qelsubd
