// Helpers for the parallel parts of a step: arrays whose pages the worker
// threads fault in, and numbering that does not depend on the threads.
#ifndef QELSUBD_REFINE_PARALLEL_ARRAYS_H
#define QELSUBD_REFINE_PARALLEL_ARRAYS_H

#include <sys/mman.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#define QELSUBD_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QELSUBD_THREAD_SANITIZER 1
#endif
#endif

namespace qelsubd {

/// Runs body(chunk) for every chunk in [0, chunks), in parallel, isolated
/// from the caller's other tasks.
template <class Body>
void forEachChunk(std::size_t chunks, Body body) {
#ifdef QELSUBD_THREAD_SANITIZER
    // The scheduler hands tasks over inside its own library, where the
    // thread sanitizer cannot see it; the same chunks run on threads whose
    // start, hand-over and join it does see.
    const std::size_t wanted = static_cast<std::size_t>(tbb::this_task_arena::max_concurrency());
    const std::size_t threads = std::min<std::size_t>({chunks, wanted, 4});
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t c = next++; c < chunks; c = next++) body(c);
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
#else
    // Steps run under the library's build locks. Isolated, a thread waiting
    // for its chunks takes no other task of the caller's (another batch
    // task, say), which could wait for the lock this thread holds.
    tbb::this_task_arena::isolate(
        [&] { tbb::parallel_for(std::size_t{0}, chunks, [&body](std::size_t c) { body(c); }); });
#endif
}

/// Items per task of the passes; small meshes stay on the calling thread.
constexpr std::size_t kParallelGrain = 4096;

/// Runs body(begin, end) over [0, count) in parallel, in pieces of
/// kParallelGrain items.
template <class Body>
void parallelRange(std::size_t count, Body body) {
    const std::size_t chunks = (count + kParallelGrain - 1) / kParallelGrain;
    forEachChunk(chunks, [&body, count](std::size_t c) {
        body(c * kParallelGrain, std::min(count, (c + 1) * kParallelGrain));
    });
}

/// Bytes that one task faults in: small enough that arrays of a few
/// megabytes, of which a step makes many, spread over the threads too.
constexpr std::uintptr_t kFaultChunk = std::uintptr_t{1} << 19;

/// Gives the kernel `advice` on the whole pages of [begin, begin + bytes),
/// a chunk per task, when there are at least `least` bytes of them.
inline void advisePagesInParallel(void* begin, std::size_t bytes, std::size_t least, int advice) {
    constexpr std::uintptr_t kPage = 4096;
    const std::uintptr_t start =
        (reinterpret_cast<std::uintptr_t>(begin) + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(kPage - 1);
    if (end <= start || end - start < least) return;
    const std::size_t chunks = (end - start + kFaultChunk - 1) / kFaultChunk;
    forEachChunk(chunks, [start, end, advice](std::size_t c) {
        const std::uintptr_t from = start + c * kFaultChunk;
        const std::size_t length = std::min<std::uintptr_t>(kFaultChunk, end - from);
        madvise(reinterpret_cast<void*>(from), length, advice);
    });
}

/// Faults in the pages of [begin, begin + bytes) from the worker threads.
/// Fresh pages cost the kernel a fault each on first write; one thread
/// writing a large new array pays all of them alone.
inline void prefaultPages(void* begin, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    // Only a hint: an older kernel refuses it and the pages fault later.
    advisePagesInParallel(begin, bytes, 2 * kFaultChunk, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)bytes;
#endif
}

/// Leaves new elements default-initialised, for arrays that a pass writes
/// in full right after they grow: zeroing them first would be a serial
/// pass over memory that the kernel has just cleared.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() = default;
    template <class U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible<U>::value) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

/// An array whose every element is written before it is read.
template <class T>
using WrittenArray = std::vector<T, DefaultInitAllocator<T>>;

/// Grows `v` to `size` elements (value-initialised with the standard
/// allocator, as resize does), the new pages faulted in by the worker
/// threads first.
template <class T, class Allocator>
void resizeFaultedInParallel(std::vector<T, Allocator>& v, std::size_t size) {
    if (size <= v.size()) {
        v.resize(size);
        return;
    }
    v.reserve(size);
    prefaultPages(v.data() + v.size(), (size - v.size()) * sizeof(T));
    v.resize(size);
}

/// Arrays of at least this many bytes the allocator maps on their own and
/// returns to the kernel when freed.
constexpr std::size_t kMappedBytes = std::size_t{32} << 20;

/// Frees `v`. The pages of a large array are handed back from the worker
/// threads first: one thread unmapping them alone pays for every page.
template <class T>
void releaseInParallel(std::vector<T>& v) {
#ifdef MADV_DONTNEED
    advisePagesInParallel(v.data(), v.capacity() * sizeof(T), kMappedBytes, MADV_DONTNEED);
#endif
    std::vector<T>().swap(v);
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
        forEachChunk(blocks(), [this, &body](std::size_t b) { body(b, begin(b), end(b)); });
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
