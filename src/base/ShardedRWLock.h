// A reader-writer lock whose readers do not share a cache line.
//
//   shard 0   [readers]  <- threads 0, 64, ...     one cache line each
//   shard 1   [readers]  <- threads 1, 65, ...
//   ...
//   writer    [flag]                               its own cache line
//
// A reader adds itself to its thread's shard and then looks at the writer
// flag; a writer raises the flag and then waits until every shard is
// empty. Readers therefore write only their own line and merely read the
// flag, which stays in every core's cache while no writer comes. A writer
// sets one flag and reads the shards, loads that the processor overlaps,
// where taking a mutex per shard would cost one round trip per shard: with
// a store into a record cache on every miss, that difference decides how
// evaluation scales. A raised flag turns new readers away, so readers
// cannot starve a writer.
//
// Building with QELSUBD_PLAIN_RW_LOCK defined makes it one spin_rw_mutex
// instead: the benchmarks use it for comparison.
//
// A thread that asks for the writer side while it holds the reader side of
// the same lock waits for itself forever; debug builds assert instead.
#ifndef QELSUBD_BASE_SHARDED_RW_LOCK_H
#define QELSUBD_BASE_SHARDED_RW_LOCK_H

#include <atomic>
#include <cassert>

#ifdef QELSUBD_PLAIN_RW_LOCK
#include <tbb/spin_rw_mutex.h>
#endif

namespace qelsubd {

/// Debug builds: the locks whose reader side the calling thread holds.
class ReaderHolds {
public:
#ifndef NDEBUG
    static void add(const void* lock);
    static void remove(const void* lock);
    static bool holds(const void* lock);
#else
    static void add(const void*) {}
    static void remove(const void*) {}
    static bool holds(const void*) { return false; }
#endif
};

#ifndef QELSUBD_PLAIN_RW_LOCK

class ShardedRWLock {
public:
    static constexpr int kShards = 64;

    ShardedRWLock() = default;
    ShardedRWLock(const ShardedRWLock&) = delete;
    ShardedRWLock& operator=(const ShardedRWLock&) = delete;

    /// Index of the calling thread's shard, fixed for the thread's life.
    static int threadShard() {
        thread_local const int shard = nextShard();
        return shard;
    }

    void lockShared(int shard) {
        std::atomic<int>& readers = shards_[shard].readers;
        for (;;) {
            // Both sides use sequentially consistent order: a reader that
            // counts itself before a writer looks is seen by it, and one
            // that counts itself later sees the writer's flag.
            readers.fetch_add(1, std::memory_order_seq_cst);
            if (writer_.flag.load(std::memory_order_seq_cst) == 0) {
                ReaderHolds::add(this);
                return;
            }
            readers.fetch_sub(1, std::memory_order_release);
            waitWhileWriter();
        }
    }
    void unlockShared(int shard) {
        ReaderHolds::remove(this);
        shards_[shard].readers.fetch_sub(1, std::memory_order_release);
    }

    void lock() {
        assert(!ReaderHolds::holds(this) && "writer side asked for under a held reader side");
        int expected = 0;
        while (!writer_.flag.compare_exchange_weak(expected, 1, std::memory_order_seq_cst)) {
            expected = 0;
            waitWhileWriter();
        }
        for (Shard& s : shards_) waitForReaders(s.readers);
    }
    void unlock() { writer_.flag.store(0, std::memory_order_release); }

private:
    // Threads get consecutive shards, so up to kShards threads alive at
    // once never share one.
    static int nextShard();
    void waitWhileWriter() const;
    static void waitForReaders(const std::atomic<int>& readers);

    struct alignas(64) Shard {
        std::atomic<int> readers{0};
    };
    struct alignas(64) Flag {
        std::atomic<int> flag{0};
    };
    Shard shards_[kShards];
    Flag writer_;
};

#else

class ShardedRWLock {
public:
    static int threadShard() { return 0; }
    void lockShared(int) {
        mutex_.lock_shared();
        ReaderHolds::add(this);
    }
    void unlockShared(int) {
        ReaderHolds::remove(this);
        mutex_.unlock_shared();
    }
    void lock() {
        assert(!ReaderHolds::holds(this) && "writer side asked for under a held reader side");
        mutex_.lock();
    }
    void unlock() { mutex_.unlock(); }

private:
    tbb::spin_rw_mutex mutex_;
};

#endif

/// Reader side for a scope.
class SharedLockGuard {
public:
    explicit SharedLockGuard(ShardedRWLock& lock)
        : lock_(lock), shard_(ShardedRWLock::threadShard()) {
        lock_.lockShared(shard_);
    }
    ~SharedLockGuard() { lock_.unlockShared(shard_); }
    SharedLockGuard(const SharedLockGuard&) = delete;
    SharedLockGuard& operator=(const SharedLockGuard&) = delete;

private:
    ShardedRWLock& lock_;
    int shard_;
};

/// Writer side for a scope.
class ExclusiveLockGuard {
public:
    explicit ExclusiveLockGuard(ShardedRWLock& lock) : lock_(lock) { lock_.lock(); }
    ~ExclusiveLockGuard() { lock_.unlock(); }
    ExclusiveLockGuard(const ExclusiveLockGuard&) = delete;
    ExclusiveLockGuard& operator=(const ExclusiveLockGuard&) = delete;

private:
    ShardedRWLock& lock_;
};

}  // namespace qelsubd

#endif
