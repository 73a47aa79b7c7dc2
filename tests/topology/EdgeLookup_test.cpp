#include <gtest/gtest.h>

#include "topology/TopologyTypes.h"

namespace qelsubd {
namespace {

TEST(EdgeLookup, FirstInsertMakesSixteenSlots) {
    EdgeLookup lookup;
    EXPECT_EQ(lookup.slotCount(), 0);
    int& value = lookup.findOrInsert(3, 7);
    EXPECT_EQ(value, -1);  // new key: the caller fills the value
    value = 42;
    EXPECT_EQ(lookup.slotCount(), 16);
    EXPECT_EQ(lookup.count(), 1);
    EXPECT_EQ(lookup.findOrInsert(3, 7), 42);
    EXPECT_EQ(lookup.count(), 1);
}

TEST(EdgeLookup, DoublesWhenHalfFullAndKeepsEveryValue) {
    EdgeLookup lookup;
    lookup.reserve(16);
    for (int i = 0; i < 8; ++i) lookup.findOrInsert(i, i + 1) = 100 + i;
    EXPECT_EQ(lookup.slotCount(), 16);  // 7 of 16 occupied before the 8th insert
    lookup.findOrInsert(8, 9) = 108;    // 8 >= 16 / 2: grows first
    EXPECT_EQ(lookup.slotCount(), 32);
    EXPECT_EQ(lookup.count(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(lookup.findOrInsert(i, i + 1), 100 + i);
    EXPECT_EQ(lookup.count(), 9);
}

TEST(EdgeLookup, ReserveOnlyGrows) {
    EdgeLookup lookup;
    lookup.reserve(3);
    EXPECT_EQ(lookup.slotCount(), 16);
    lookup.reserve(100);
    EXPECT_EQ(lookup.slotCount(), 100);
    lookup.findOrInsert(1, 2) = 5;
    lookup.reserve(50);
    EXPECT_EQ(lookup.slotCount(), 100);
    lookup.clear();
    EXPECT_EQ(lookup.slotCount(), 0);
    EXPECT_EQ(lookup.count(), 0);
}

// Keys whose hash overflows 32 bits, and keys that share start slots.
TEST(EdgeLookup, LargeAndCollidingKeys) {
    EdgeLookup lookup;
    const int big = 2000000000;
    for (int i = 0; i < 40; ++i) lookup.findOrInsert(big - i, big) = i;
    for (int i = 0; i < 40; ++i) lookup.findOrInsert(16 * i, 15) = 1000 + i;
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(lookup.findOrInsert(big - i, big), i);
        EXPECT_EQ(lookup.findOrInsert(16 * i, 15), 1000 + i);
    }
    EXPECT_EQ(lookup.count(), 80);
    EXPECT_LE(2 * lookup.count(), lookup.slotCount());
}

}  // namespace
}  // namespace qelsubd
