// A reader-writer lock whose readers do not share a cache line.
//
// One spin_rw_mutex per shard, each on its own cache line. A reader takes
// the reader side of its thread's shard only; a writer takes the writer side
// of every shard, always in index order. A single shared reader count would
// make every reader write the same line, so that adding threads slows
// evaluation down. A waiting writer blocks new readers of every shard it
// has reached, so readers cannot starve it.
//
// Building with QELSUBD_PLAIN_RW_LOCK defined makes it one shard, which is
// a plain spin_rw_mutex: the benchmarks use it for comparison.
#ifndef QELSUBD_EVAL_SHARDED_RW_LOCK_H
#define QELSUBD_EVAL_SHARDED_RW_LOCK_H

#include <tbb/spin_rw_mutex.h>

namespace qelsubd {

class ShardedRWLock {
public:
#ifdef QELSUBD_PLAIN_RW_LOCK
    static constexpr int kShards = 1;
#else
    static constexpr int kShards = 64;
#endif

    ShardedRWLock() = default;
    ShardedRWLock(const ShardedRWLock&) = delete;
    ShardedRWLock& operator=(const ShardedRWLock&) = delete;

    /// Index of the calling thread's shard, fixed for the thread's life.
    static int threadShard() {
        thread_local const int shard = nextShard();
        return shard;
    }

    void lockShared(int shard) { shards_[shard].mutex.lock_shared(); }
    void unlockShared(int shard) { shards_[shard].mutex.unlock_shared(); }
    void lock() {
        for (Shard& s : shards_) s.mutex.lock();
    }
    void unlock() {
        for (int i = kShards - 1; i >= 0; --i) shards_[i].mutex.unlock();
    }

private:
    // Threads get consecutive shards, so up to kShards threads alive at
    // once never share one.
    static int nextShard();

    struct alignas(64) Shard {
        tbb::spin_rw_mutex mutex;
    };
    Shard shards_[kShards];
};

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
