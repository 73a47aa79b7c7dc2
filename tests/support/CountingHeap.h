// Counters of the heap that a program uses: allocations made (by all
// threads and by the calling thread) and live and peak heap bytes. Tests
// and benchmarks use them to show that a path does not touch the heap, or
// how much memory it needs at most. The build links qelsubd_counting_heap,
// whose replaced global allocation functions keep the counts, into every
// program with a source that includes this header; without it these names
// would not link.
#ifndef QELSUBD_TESTS_SUPPORT_COUNTING_HEAP_H
#define QELSUBD_TESTS_SUPPORT_COUNTING_HEAP_H

#include <atomic>

namespace qelsubd::heap {

extern std::atomic<long> allocations;
extern thread_local long threadAllocations;
extern std::atomic<long long> liveBytes;
extern std::atomic<long long> peakBytes;

/// Starts a new peak from what is live now.
void resetPeak();

}  // namespace qelsubd::heap

#endif
