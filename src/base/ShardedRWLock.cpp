/*
 * Supplies the lock's waiting loops, its shard numbering and the debug record of held reader
 * sides. Both kinds of wait, for the writer flag to drop and for a shard to empty, share one
 * spin-then-yield loop. lockShared() takes its count back before it waits here, so a waiting
 * reader does not hold up the writer it waits for.
 */
#include "base/ShardedRWLock.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace qelsubd {

#ifndef NDEBUG

namespace {

std::vector<const void*>& heldReaderSides() {
    thread_local std::vector<const void*> held;
    return held;
}

}  // namespace

void ReaderHolds::add(const void* lock) { heldReaderSides().push_back(lock); }

void ReaderHolds::remove(const void* lock) {
    std::vector<const void*>& held = heldReaderSides();
    const auto it = std::find(held.rbegin(), held.rend(), lock);
    // base() of a reverse iterator lies one past its element, hence the std::next. The latest
    // entry goes; an earlier hold of the same lock stays recorded.
    if (it != held.rend()) held.erase(std::next(it).base());
}

bool ReaderHolds::holds(const void* lock) {
    const std::vector<const void*>& held = heldReaderSides();
    return std::find(held.begin(), held.end(), lock) != held.end();
}

#endif

#ifndef QELSUBD_PLAIN_RW_LOCK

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
    // Relaxed order suffices, since only distinct numbers matter.
    return static_cast<int>(nextThread.fetch_add(1, std::memory_order_relaxed) % kShards);
}

void ShardedRWLock::waitWhileWriter() const {
    waitUntil([this] { return writer_.flag.load(std::memory_order_acquire) == 0; });
}

void ShardedRWLock::waitForReaders(const std::atomic<int>& readers) {
    waitUntil([&readers] { return readers.load(std::memory_order_seq_cst) == 0; });
}

#endif

}  // namespace qelsubd
