// Open-addressing hash from a vertex pair to an edge index. Linear probing
// keeps the whole table in one flat vector: no allocation per edge.
#include <algorithm>
#include <cstdint>

#include "topology/TopologyTypes.h"

namespace qelsubd {

namespace {

constexpr int kMinSlots = 16;

// Every bit of the pair reaches the slot: a sum of a scaled and a plain
// index sends the edges of one vertex of many faces (the centre of a
// refined face of many corners) to consecutive slots, one run that every
// later key meeting it walks to its end.
size_t startSlot(int a, int b, size_t slotCount) {
    uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32 | static_cast<uint32_t>(b);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    // The high half scaled to the table: no division.
    return static_cast<size_t>(((h >> 32) * static_cast<uint64_t>(slotCount)) >> 32);
}

}  // namespace

int& EdgeLookup::findOrInsert(int a, int b) {
    const int slots = slotCount();
    // Half full at most, so probe runs stay short.
    if (count_ >= slots / 2) reserve(2 * slots);
    const size_t size = slots_.size();
    for (size_t i = startSlot(a, b, size);; i = (i + 1 == size) ? 0 : i + 1) {
        Slot& slot = slots_[i];
        if (slot.a == a && slot.b == b) return slot.value;
        if (slot.value == -1) {
            slot.a = a;
            slot.b = b;
            ++count_;
            return slot.value;
        }
    }
}

void EdgeLookup::prefetch(int a, int b) const {
    if (slots_.empty()) return;
    __builtin_prefetch(&slots_[startSlot(std::min(a, b), std::max(a, b), slots_.size())], 1);
}

void EdgeLookup::reserve(int requested) {
    const int wanted = std::max(kMinSlots, requested);
    if (wanted > slotCount()) rehash(wanted);
}

void EdgeLookup::clear() {
    count_ = 0;
    std::vector<Slot>().swap(slots_);
}

void EdgeLookup::rehash(int newSlotCount) {
    std::vector<Slot> old(static_cast<size_t>(newSlotCount), Slot{-1, -1, -1});
    old.swap(slots_);
    count_ = 0;
    const size_t size = slots_.size();
    for (const Slot& entry : old) {
        if (entry.value == -1) continue;
        size_t i = startSlot(entry.a, entry.b, size);
        while (slots_[i].value != -1) i = (i + 1 == size) ? 0 : i + 1;
        slots_[i] = entry;
        ++count_;
    }
}

}  // namespace qelsubd
