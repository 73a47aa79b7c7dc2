// Storage for published patch records: one bump allocation per record out
// of chunks that are never moved, addressed by offset, within a budget.
#ifndef QELSUBD_EVAL_RECORD_ARENA_H
#define QELSUBD_EVAL_RECORD_ARENA_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace qelsubd {

class RecordArena {
public:
    static constexpr std::size_t kChunkBytes = std::size_t(1) << 20;
    static constexpr std::size_t kAlignment = 16;
    static constexpr uint64_t kNone = ~uint64_t(0);

    explicit RecordArena(std::size_t budgetBytes);
    ~RecordArena();
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;

    /// Offset of `bytes` (at most kChunkBytes) of fresh storage, or kNone
    /// once the budget is spent. Safe from many threads.
    uint64_t allocate(std::size_t bytes);
    /// The storage at an offset that allocate returned.
    char* at(uint64_t offset) const {
        return chunks_[offset / kChunkBytes].load(std::memory_order_relaxed) + offset % kChunkBytes;
    }
    /// Forgets every allocation and keeps the chunks for reuse. The caller
    /// excludes every other use.
    void reset() { used_.store(0, std::memory_order_relaxed); }

    std::size_t budget() const { return budget_; }
    std::size_t bytesUsed() const { return used_.load(std::memory_order_relaxed); }

private:
    char* chunk(std::size_t index);

    std::size_t budget_;
    std::size_t chunkCount_;
    std::unique_ptr<std::atomic<char*>[]> chunks_;
    std::atomic<uint64_t> used_{0};
    std::mutex chunkMutex_;
};

}  // namespace qelsubd

#endif
