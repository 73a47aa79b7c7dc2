#include "eval/ShardedRWLock.h"

#ifndef QELSUBD_PLAIN_RW_LOCK

#include <thread>

namespace qelsubd {

namespace {

// Spin briefly, then give the core away: the other side of the lock may be
// a thread that this one keeps from running.
template <class Done>
void waitUntil(Done done) {
    for (int spins = 0; !done(); ++spins) {
        if (spins < 16) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        } else {
            std::this_thread::yield();
        }
    }
}

}  // namespace

int ShardedRWLock::nextShard() {
    static std::atomic<unsigned> nextThread{0};
    return static_cast<int>(nextThread.fetch_add(1, std::memory_order_relaxed) % kShards);
}

void ShardedRWLock::waitWhileWriter() const {
    waitUntil([this] { return writer_.flag.load(std::memory_order_acquire) == 0; });
}

void ShardedRWLock::waitForReaders(const std::atomic<int>& readers) {
    waitUntil([&readers] { return readers.load(std::memory_order_seq_cst) == 0; });
}

}  // namespace qelsubd

#endif
