#include <gtest/gtest.h>

#include "topology/TopologyTypes.h"

namespace qelsubd {
namespace {

// A new key reads -1 for the caller to fill; every value survives the
// table's growth, however it was sized beforehand, and clear forgets all.
TEST(EdgeLookup, KeepsEveryValueThroughGrowthAndForgetsOnClear) {
    for (int reserved : {0, 3, 100}) {
        SCOPED_TRACE(reserved);
        EdgeLookup lookup;
        lookup.reserve(reserved);
        for (int i = 0; i < 500; ++i) {
            int& value = lookup.findOrInsert(i, 3 * i + 1);
            EXPECT_EQ(value, -1);
            value = 100 + i;
        }
        EXPECT_EQ(lookup.count(), 500);
        for (int i = 0; i < 500; ++i) EXPECT_EQ(lookup.findOrInsert(i, 3 * i + 1), 100 + i);
        EXPECT_EQ(lookup.count(), 500);  // finding adds nothing
        lookup.clear();
        EXPECT_EQ(lookup.count(), 0);
        EXPECT_EQ(lookup.findOrInsert(7, 22), -1);
    }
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
