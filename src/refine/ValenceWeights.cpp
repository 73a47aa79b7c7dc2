/*
 * Computes the vertex and limit weights by valence, filling a shared table once on first use and
 * working out higher valences on demand.
 */
#include "refine/ValenceWeights.h"

#include <atomic>
#include <mutex>

namespace qelsubd {

namespace {

ValenceWeights weightsOf(int n) {
    if (n < 2) return {0.0, 0.0, 0.0, 0.0, 0.0};
    const double d = n;
    // Valence 4 gives 1/2, 1/16, 1/3, 1/18 and 1/9; with four edge and four face points, each
    // rule's weights sum to 1.
    return {(d - 2.0) / d, 1.0 / (d * d), (d - 1.0) / (d + 5.0), 2.0 / (d * (d + 5.0)),
            4.0 / (d * (d + 5.0))};
}

ValenceWeights storedWeights[kMaxStoredValence + 1];
std::atomic<bool> storedWeightsReady{false};
std::mutex storedWeightsMutex;

void fillStoredWeights() {
    std::lock_guard<std::mutex> lock(storedWeightsMutex);
    // Another thread may have filled the table while this one waited; the mutex already orders the
    // entries, so a relaxed load is enough.
    if (storedWeightsReady.load(std::memory_order_relaxed)) return;
    for (int n = 0; n <= kMaxStoredValence; ++n) storedWeights[n] = weightsOf(n);
    // Set last, with release, so a reader whose acquire load sees true also sees every entry.
    storedWeightsReady.store(true, std::memory_order_release);
}

}  // namespace

const ValenceWeights& getValenceWeights(int n, ValenceWeights& scratch) {
    if (!storedWeightsReady.load(std::memory_order_acquire)) fillStoredWeights();
    // Also keeps a negative valence from indexing the table.
    if (n < 2) return storedWeights[0];
    if (n <= kMaxStoredValence) return storedWeights[n];
    // The result refers to the caller's scratch, so it lasts only until that is reused or
    // destroyed.
    scratch = weightsOf(n);
    return scratch;
}

}  // namespace qelsubd
