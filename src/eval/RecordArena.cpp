// Chunks come on first use; an allocation never straddles two of them, nor
// does a thread's block.
#include "eval/RecordArena.h"

#include <tbb/enumerable_thread_specific.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <memory>
#include <new>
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

// The unused part of a thread's block: [next, end). Only its thread writes
// it; `filled` is read by bytesUsed. A line of its own, whatever the heap
// aligns to.
struct alignas(64) RecordArena::Block {
    uint64_t next = 0;
    uint64_t end = 0;
    std::atomic<std::size_t> filled{0};

    Block() = default;
    Block(const Block& other)
        : next(other.next), end(other.end), filled(other.filled.load(std::memory_order_relaxed)) {}
};

// The table of threads and their blocks comes from the ordinary heap. A
// thread that loses the race to grow the table frees its new one at once,
// and TBB's allocator may hand that memory to another thread, with the
// hand-over inside the allocator, where the race checker does not see it:
// it then reports the next thread's first writes as a race with the first
// thread's, whose table nobody else ever saw.
struct RecordArena::ThreadBlocks {
    tbb::enumerable_thread_specific<Block, std::allocator<Block>> all;
};

RecordArena::RecordArena(std::shared_ptr<RecordBudget> budget)
    : budget_(std::move(budget)),
      chunkCount_(chunksFor(budget_->bytes)),
      chunks_(new std::atomic<char*>[chunkCount_]),
      blocks_(new ThreadBlocks) {
    for (std::size_t i = 0; i < chunkCount_; ++i) chunks_[i].store(nullptr);
}

RecordArena::~RecordArena() {
    reset();
    for (std::size_t i = 0; i < chunkCount_; ++i) std::free(chunks_[i].load());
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

void RecordArena::refund(std::size_t bytes) {
    budget_->used.fetch_sub(bytes, std::memory_order_relaxed);
    charged_.fetch_sub(bytes, std::memory_order_relaxed);
}

// Charges `bytes` and finds them room: `start` is where they begin.
bool RecordArena::take(std::size_t bytes, uint64_t& start) {
    if (!charge(bytes)) return false;
    uint64_t current = used_.load(std::memory_order_relaxed);
    do {
        start = current;
        if (start % kChunkBytes + bytes > kChunkBytes)
            start = (start / kChunkBytes + 1) * kChunkBytes;
        // The space skipped at a chunk's end is not charged: the chunks
        // still end at the budget.
        if (start + bytes > budget_->bytes || start / kChunkBytes >= chunkCount_) {
            refund(bytes);
            return false;
        }
    } while (!used_.compare_exchange_weak(current, start + bytes, std::memory_order_relaxed));
    chunk(start / kChunkBytes);
    return true;
}

// A whole block where the budget has room for one, else just the bytes
// asked for: a small budget holds as many records as before. The rest of
// the old block stays charged until the next reset.
bool RecordArena::refill(Block& block, std::size_t bytes) {
    uint64_t start = 0;
    std::size_t size = std::max(bytes, kBlockBytes);
    if (!take(size, start)) {
        size = bytes;
        if (!take(size, start)) return false;
    }
    block.next = start;
    block.end = start + size;
    return true;
}

// Chunks start on a cache line, so an aligned offset is an aligned address.
uint64_t RecordArena::allocate(std::size_t bytes, std::size_t alignment) {
    assert(bytes <= kChunkBytes && alignment <= kLine);
    const uint64_t size = (bytes + kAlignment - 1) / kAlignment * kAlignment;
    const uint64_t slack = alignment > kAlignment ? alignment - kAlignment : 0;
    Block& block = blocks_->all.local();
    if (block.end - block.next < size + slack && !refill(block, size + slack)) return kNone;
    const uint64_t start = (block.next + alignment - 1) / alignment * alignment;
    block.filled.store(block.filled.load(std::memory_order_relaxed) + (start + size - block.next),
                       std::memory_order_relaxed);
    block.next = start + size;
    return start;
}

std::size_t RecordArena::bytesUsed() const {
    std::size_t sum = 0;
    for (const Block& block : blocks_->all) sum += block.filled.load(std::memory_order_relaxed);
    return sum;
}

void RecordArena::reset() {
    blocks_->all.clear();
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
    char* fresh = static_cast<char*>(std::aligned_alloc(kLine, kChunkBytes));
    if (!fresh) throw std::bad_alloc();
    chunks_[index].store(fresh, std::memory_order_release);
    return fresh;
}

}  // namespace qelsubd
