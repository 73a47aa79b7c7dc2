// The lock refuses, in debug builds, what would otherwise wait forever: a
// thread asking for the writer side while it holds the reader side.
#include "base/ShardedRWLock.h"

#include <gtest/gtest.h>

namespace qelsubd::test {
namespace {

TEST(ShardedRWLockDeathTest, WriterUnderOwnReaderSideAsserts) {
#ifdef NDEBUG
    GTEST_SKIP() << "checked in debug builds only";
#else
    ShardedRWLock lock;
    EXPECT_DEATH(
        {
            SharedLockGuard reader(lock);
            ExclusiveLockGuard writer(lock);
        },
        "reader side");
#endif
}

TEST(ShardedRWLock, ReaderSidesAreTrackedPerLockUntilReleased) {
#ifdef NDEBUG
    GTEST_SKIP() << "tracked in debug builds only";
#else
    ShardedRWLock first;
    ShardedRWLock second;
    {
        SharedLockGuard reader(first);
        SharedLockGuard nested(first);
        SharedLockGuard other(second);
        EXPECT_TRUE(ReaderHolds::holds(&first));
    }
    SharedLockGuard otherReader(second);
    EXPECT_FALSE(ReaderHolds::holds(&first));
    EXPECT_TRUE(ReaderHolds::holds(&second));
    ExclusiveLockGuard writer(first);  // a stale hold would assert here
#endif
}

}  // namespace
}  // namespace qelsubd::test
