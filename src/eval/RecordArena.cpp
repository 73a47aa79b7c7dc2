// Chunks come on first use; an allocation never straddles two of them.
#include "eval/RecordArena.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace qelsubd {

namespace {

// The chunk table is allocated whole, so it stops at 64 GiB of records: a
// larger budget (SIZE_MAX for no limit) must neither wrap the count around
// nor ask for a table past the address space.
constexpr std::size_t kMaxChunks = std::size_t(1) << 16;

std::size_t chunksFor(std::size_t bytes) {
    const std::size_t whole = bytes / RecordArena::kChunkBytes;
    return std::min(whole + (bytes % RecordArena::kChunkBytes != 0), kMaxChunks);
}

}  // namespace

RecordArena::RecordArena(std::shared_ptr<RecordBudget> budget)
    : budget_(std::move(budget)),
      chunkCount_(chunksFor(budget_->bytes)),
      chunks_(new std::atomic<char*>[chunkCount_]) {
    for (std::size_t i = 0; i < chunkCount_; ++i) chunks_[i].store(nullptr);
}

RecordArena::~RecordArena() {
    reset();
    for (std::size_t i = 0; i < chunkCount_; ++i) delete[] chunks_[i].load();
}

// The shared budget is charged first: the arenas that share it may
// together take no more than it holds.
bool RecordArena::charge(std::size_t bytes) {
    std::size_t used = budget_->used.load(std::memory_order_relaxed);
    do {
        if (used + bytes > budget_->bytes) return false;
    } while (!budget_->used.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
    charged_.fetch_add(bytes, std::memory_order_relaxed);
    return true;
}

uint64_t RecordArena::allocate(std::size_t bytes) {
    assert(bytes <= kChunkBytes);
    const uint64_t size = (bytes + kAlignment - 1) / kAlignment * kAlignment;
    if (!charge(size)) return kNone;
    uint64_t current = used_.load(std::memory_order_relaxed);
    uint64_t start;
    do {
        start = current;
        if (start % kChunkBytes + size > kChunkBytes)
            start = (start / kChunkBytes + 1) * kChunkBytes;
        // The space skipped at a chunk's end is not charged: the chunks
        // still end at the budget.
        if (start + size > budget_->bytes || start / kChunkBytes >= chunkCount_) {
            budget_->used.fetch_sub(size, std::memory_order_relaxed);
            charged_.fetch_sub(size, std::memory_order_relaxed);
            return kNone;
        }
    } while (!used_.compare_exchange_weak(current, start + size, std::memory_order_relaxed));
    chunk(start / kChunkBytes);
    return start;
}

void RecordArena::reset() {
    used_.store(0, std::memory_order_relaxed);
    budget_->used.fetch_sub(charged_.exchange(0, std::memory_order_relaxed),
                            std::memory_order_relaxed);
}

// The publisher of a record stores it after this, and readers reach it
// through the slot's release and acquire, which order the chunk pointer too.
char* RecordArena::chunk(std::size_t index) {
    char* existing = chunks_[index].load(std::memory_order_acquire);
    if (existing) return existing;
    std::lock_guard<std::mutex> lock(chunkMutex_);
    existing = chunks_[index].load(std::memory_order_relaxed);
    if (existing) return existing;
    char* fresh = new char[kChunkBytes];
    chunks_[index].store(fresh, std::memory_order_release);
    return fresh;
}

}  // namespace qelsubd
