// Replaces the global allocation functions of a program with ones that
// count: allocations made (by all threads and by the calling thread) and
// live and peak heap bytes. Tests and benchmarks use it to show that a path
// does not touch the heap, or how much memory it needs at most. Include it
// in exactly one source file of a program.
#ifndef QELSUBD_TESTS_SUPPORT_COUNTING_HEAP_H
#define QELSUBD_TESTS_SUPPORT_COUNTING_HEAP_H

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace qelsubd::heap {

inline std::atomic<long> allocations{0};
inline thread_local long threadAllocations = 0;
inline std::atomic<long long> liveBytes{0};
inline std::atomic<long long> peakBytes{0};

/// Starts a new peak from what is live now.
inline void resetPeak() { peakBytes.store(liveBytes.load()); }

inline void* allocate(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    allocations.fetch_add(1, std::memory_order_relaxed);
    ++threadAllocations;
    const long long now = liveBytes += static_cast<long long>(malloc_usable_size(p));
    long long peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return p;
}

inline void release(void* p) noexcept {
    if (p == nullptr) return;
    liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

}  // namespace qelsubd::heap

void* operator new(std::size_t size) { return qelsubd::heap::allocate(size); }
void* operator new[](std::size_t size) { return qelsubd::heap::allocate(size); }
void operator delete(void* p) noexcept { qelsubd::heap::release(p); }
void operator delete[](void* p) noexcept { qelsubd::heap::release(p); }
void operator delete(void* p, std::size_t) noexcept { qelsubd::heap::release(p); }
void operator delete[](void* p, std::size_t) noexcept { qelsubd::heap::release(p); }

#endif
