// The global allocation functions that keep the counts of CountingHeap.h.
// Alone in its library so that only programs that read the counts replace
// them.
#include "support/CountingHeap.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace qelsubd::heap {

std::atomic<long> allocations{0};
thread_local long threadAllocations = 0;
std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void resetPeak() { peakBytes.store(liveBytes.load()); }

namespace {

void* allocate(std::size_t size) {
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

void release(void* p) noexcept {
    if (p == nullptr) return;
    liveBytes -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

}  // namespace

}  // namespace qelsubd::heap

void* operator new(std::size_t size) { return qelsubd::heap::allocate(size); }
void* operator new[](std::size_t size) { return qelsubd::heap::allocate(size); }
void operator delete(void* p) noexcept { qelsubd::heap::release(p); }
void operator delete[](void* p) noexcept { qelsubd::heap::release(p); }
void operator delete(void* p, std::size_t) noexcept { qelsubd::heap::release(p); }
void operator delete[](void* p, std::size_t) noexcept { qelsubd::heap::release(p); }
// The nothrow forms too: a replaced operator delete must not free what the
// runtime's own nothrow operator new allocated (temporary buffers use it).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return qelsubd::heap::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return qelsubd::heap::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { qelsubd::heap::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { qelsubd::heap::release(p); }
