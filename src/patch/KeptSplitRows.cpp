/*
 * A small per-thread cache of split rows, keyed by the addresses of the three blocks and by K. A
 * lookup finds the matching entry or claims one, then splits the requested block only if that
 * entry has not split it yet. A thread must call keepSplitRows first, or its lookups give null.
 */
#include "patch/KeptSplitRows.h"

#include <algorithm>
#include <memory>

namespace qelsubd {

namespace {

struct KeptSplits {
    const double* blocks[3] = {};
    int K = 0;
    bool split[3] = {};
    SplitRow rows[3][kMaxKeptSplitRows];

    bool holds(const double* const* entry, int count) const {
        return K == count && std::equal(blocks, blocks + 3, entry);
    }
    void take(const double* const* entry, int count) {
        std::copy(entry, entry + 3, blocks);
        K = count;
        // The old rows stay in memory but no longer count as split, so rowsOf overwrites them
        // before handing them out.
        std::fill(split, split + 3, false);
    }
    const SplitRow* rowsOf(int block) {
        if (!split[block]) {
            for (int i = 0; i < K; ++i) rows[block][i] = splitAffine(blocks[block] + 16 * i);
            split[block] = true;
        }
        return rows[block];
    }
};

// The valences around a face and an interior and a boundary configuration
// side by side.
constexpr int kKeptEntries = 4;

struct KeptEntries {
    KeptSplits entries[kKeptEntries];
    int last = 0;
    int next = 0;

    KeptSplits& entryOf(const double* const* blocks, int K) {
        if (entries[last].holds(blocks, K)) return entries[last];
        for (int i = 0; i < kKeptEntries; ++i)
            if (entries[i].holds(blocks, K)) return entries[last = i];
        // Entries are replaced in the order they were claimed, and hits do not alter it: after
        // four keys, a fifth takes entry 0.
        last = next;
        next = (next + 1) % kKeptEntries;
        entries[last].take(blocks, K);
        return entries[last];
    }
};

std::unique_ptr<KeptEntries>& keptEntries() {
    thread_local std::unique_ptr<KeptEntries> kept;
    return kept;
}

}  // namespace

void keepSplitRows() {
    std::unique_ptr<KeptEntries>& kept = keptEntries();
    if (!kept) kept = std::make_unique<KeptEntries>();
}

const SplitRow* keptSplitRows(const double* const* blocks, int K, int block) {
    KeptEntries* kept = keptEntries().get();
    if (!kept || K > kMaxKeptSplitRows || K < 0 || block < 0 || block > 2) return nullptr;
    return kept->entryOf(blocks, K).rowsOf(block);
}

}  // namespace qelsubd
