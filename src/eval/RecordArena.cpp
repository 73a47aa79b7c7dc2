// Chunks come on first use; an allocation never straddles two of them.
#include "eval/RecordArena.h"

#include <algorithm>
#include <cassert>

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

RecordArena::RecordArena(std::size_t budgetBytes)
    : budget_(budgetBytes),
      chunkCount_(chunksFor(budgetBytes)),
      chunks_(new std::atomic<char*>[chunkCount_]) {
    for (std::size_t i = 0; i < chunkCount_; ++i) chunks_[i].store(nullptr);
}

RecordArena::~RecordArena() {
    for (std::size_t i = 0; i < chunkCount_; ++i) delete[] chunks_[i].load();
}

uint64_t RecordArena::allocate(std::size_t bytes) {
    assert(bytes <= kChunkBytes);
    const uint64_t size = (bytes + kAlignment - 1) / kAlignment * kAlignment;
    uint64_t current = used_.load(std::memory_order_relaxed);
    uint64_t start;
    do {
        start = current;
        if (start % kChunkBytes + size > kChunkBytes)
            start = (start / kChunkBytes + 1) * kChunkBytes;
        if (start + size > budget_ || start / kChunkBytes >= chunkCount_) return kNone;
    } while (!used_.compare_exchange_weak(current, start + size, std::memory_order_relaxed));
    chunk(start / kChunkBytes);
    return start;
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
