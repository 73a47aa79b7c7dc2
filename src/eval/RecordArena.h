// Storage for published patch records: one bump allocation per record out
// of chunks that are never moved, addressed by offset, within a budget that
// several arenas may share. Each thread carves its records from a block of
// its own, so that threads meet on the shared counters once per block, not
// once per record, and never write into each other's cache lines.
#ifndef QELSUBD_EVAL_RECORD_ARENA_H
#define QELSUBD_EVAL_RECORD_ARENA_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace qelsubd {

/// Bytes that the arenas sharing it may take between them.
struct RecordBudget {
    explicit RecordBudget(std::size_t limit) : bytes(limit) {}
    const std::size_t bytes;
    std::atomic<std::size_t> used{0};
};

class RecordArena {
public:
    static constexpr std::size_t kChunkBytes = std::size_t(1) << 20;
    /// What a thread takes from the budget at once.
    static constexpr std::size_t kBlockBytes = std::size_t(1) << 16;
    static constexpr std::size_t kAlignment = 16;
    static constexpr std::size_t kLine = 64;
    static constexpr uint64_t kNone = ~uint64_t(0);

    explicit RecordArena(std::shared_ptr<RecordBudget> budget);
    ~RecordArena();
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;

    /// Offset of `bytes` (at most kChunkBytes) of fresh storage, or kNone
    /// once the budget is spent. Safe from many threads. `alignment` is a
    /// power of two, at most a cache line.
    uint64_t allocate(std::size_t bytes, std::size_t alignment = kAlignment);
    /// The storage at an offset that allocate returned.
    char* at(uint64_t offset) const {
        return chunks_[offset / kChunkBytes].load(std::memory_order_relaxed) + offset % kChunkBytes;
    }
    /// Forgets every allocation, gives its bytes back to the budget and
    /// keeps the chunks for reuse. The caller excludes every other use.
    void reset();

    std::size_t budget() const { return budget_->bytes; }
    const std::shared_ptr<RecordBudget>& sharedBudget() const { return budget_; }
    /// This arena's own allocations, rounded to the alignment. Exact only
    /// while no allocation runs.
    std::size_t bytesUsed() const;
    /// What every arena that shares the budget has taken from it: the
    /// allocations and the rest of each thread's block.
    std::size_t budgetUsed() const { return budget_->used.load(std::memory_order_relaxed); }

private:
    struct Block;
    struct ThreadBlocks;

    bool refill(Block& block, std::size_t bytes);
    bool take(std::size_t bytes, uint64_t& start);
    char* chunk(std::size_t index);
    bool charge(std::size_t bytes);
    void refund(std::size_t bytes);

    std::shared_ptr<RecordBudget> budget_;
    std::size_t chunkCount_;
    std::unique_ptr<std::atomic<char*>[]> chunks_;
    std::unique_ptr<ThreadBlocks> blocks_;
    std::atomic<uint64_t> used_{0};
    std::atomic<std::size_t> charged_{0};  // taken from the budget since the last reset
    std::mutex chunkMutex_;
};

}  // namespace qelsubd

#endif
