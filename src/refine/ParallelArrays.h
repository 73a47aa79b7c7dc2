// Helpers for the parallel parts of a step: arrays whose pages the worker
// threads fault in, and numbering that does not depend on the threads.
#ifndef QELSUBD_REFINE_PARALLEL_ARRAYS_H
#define QELSUBD_REFINE_PARALLEL_ARRAYS_H

#include <sys/mman.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qelsubd {

/// Items per task of the passes; small meshes stay on the calling thread.
constexpr std::size_t kParallelGrain = 4096;

/// Runs body(begin, end) over [0, count) in parallel.
template <class Body>
void parallelRange(std::size_t count, Body body) {
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, count, kParallelGrain),
        [&body](const tbb::blocked_range<std::size_t>& r) { body(r.begin(), r.end()); });
}

/// Bytes that one task faults in.
constexpr std::uintptr_t kFaultChunk = std::uintptr_t{1} << 21;

/// Faults in the pages of [begin, begin + bytes) from the worker threads.
/// Fresh pages cost the kernel a fault each on first write; one thread
/// writing a large new array pays all of them alone.
inline void prefaultPages(void* begin, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    constexpr std::uintptr_t kPage = 4096;
    const std::uintptr_t start =
        (reinterpret_cast<std::uintptr_t>(begin) + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(kPage - 1);
    if (end <= start || end - start < 4 * kFaultChunk) return;
    const std::size_t chunks = (end - start + kFaultChunk - 1) / kFaultChunk;
    tbb::parallel_for(std::size_t{0}, chunks, [start, end](std::size_t c) {
        const std::uintptr_t from = start + c * kFaultChunk;
        const std::size_t length = std::min<std::uintptr_t>(kFaultChunk, end - from);
        // Only a hint: an older kernel refuses it and the pages fault later.
        madvise(reinterpret_cast<void*>(from), length, MADV_POPULATE_WRITE);
    });
#else
    (void)begin;
    (void)bytes;
#endif
}

/// Grows `v` to `size` elements (value-initialised, as resize does), the new
/// pages faulted in by the worker threads first.
template <class T>
void resizeFaultedInParallel(std::vector<T>& v, std::size_t size) {
    if (size <= v.size()) {
        v.resize(size);
        return;
    }
    v.reserve(size);
    prefaultPages(v.data() + v.size(), (size - v.size()) * sizeof(T));
    v.resize(size);
}

/// Fixed blocks of [0, count): totals counted per block and numbered by a
/// prefix over the blocks come out the same for any number of threads.
struct Blocks {
    static constexpr std::size_t kSize = 2048;
    std::size_t count = 0;

    std::size_t blocks() const { return (count + kSize - 1) / kSize; }
    std::size_t begin(std::size_t b) const { return b * kSize; }
    std::size_t end(std::size_t b) const { return std::min(count, (b + 1) * kSize); }

    /// body(block, begin, end) for every block, in parallel.
    template <class Body>
    void forEach(Body body) const {
        tbb::parallel_for(std::size_t{0}, blocks(),
                          [this, &body](std::size_t b) { body(b, begin(b), end(b)); });
    }

    /// Starts of the blocks' numbers (blocks() + 1 of them, the last the
    /// total), from total(begin, end) of each block.
    template <class Total>
    std::vector<int> starts(Total total) const {
        std::vector<int> result(blocks() + 1, 0);
        forEach([&](std::size_t b, std::size_t from, std::size_t to) {
            result[b + 1] = total(from, to);
        });
        for (std::size_t b = 0; b < blocks(); ++b) result[b + 1] += result[b];
        return result;
    }
};

}  // namespace qelsubd

#endif
