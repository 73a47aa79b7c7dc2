// Chunks come on first use; an allocation never straddles two of them.
// Each thread takes its records out of a block of its own, so that the
// shared counters are updated once a block, not once a record: with many
// threads gathering they were the bottleneck.
#include "eval/RecordArena.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <utility>

namespace qelsubd {

namespace {

// The chunk table is allocated whole, so it stops at 64 GiB of records: a
// larger budget (SIZE_MAX for no limit) must neither wrap the count around
// nor ask for a table past the address space.
constexpr std::size_t kMaxChunks = std::size_t(1) << 16;

constexpr uint64_t kBlockBytes = 32 * 1024;

// Ids of arenas and their resets: a thread's block belongs to one.
std::atomic<uint64_t> nextArenaId{1};

struct ThreadBlock {
    uint64_t arena = 0;
    uint64_t next = 0;
    uint64_t end = 0;
};
thread_local ThreadBlock threadBlock;

std::size_t chunksFor(std::size_t bytes) {
    const std::size_t whole = bytes / RecordArena::kChunkBytes;
    return std::min(whole + (bytes % RecordArena::kChunkBytes != 0), kMaxChunks);
}

}  // namespace

RecordArena::RecordArena(std::shared_ptr<RecordBudget> budget)
    : budget_(std::move(budget)),
      chunkCount_(chunksFor(budget_->bytes)),
      chunks_(new std::atomic<char*>[chunkCount_]),
      id_(nextArenaId.fetch_add(1, std::memory_order_relaxed)) {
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
    ThreadBlock& block = threadBlock;
    if (block.arena != id_ || block.next + size > block.end) {
        // A record that does not fit the rest of the budget's blocks is
        // still placed on its own.
        const uint64_t start = size <= kBlockBytes ? take(kBlockBytes) : kNone;
        if (start == kNone) return take(size);
        block = {id_, start, start + kBlockBytes};
    }
    const uint64_t start = block.next;
    block.next += size;
    return start;
}

uint64_t RecordArena::take(uint64_t size) {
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
    id_ = nextArenaId.fetch_add(1, std::memory_order_relaxed);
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
