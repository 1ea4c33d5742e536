/*
 * Checks the lock's depth and ownership from two threads: the test thread takes and gives up
 * levels, and a helper thread probes whether it could get in.
 */
#include "memapi/MemoryLock.h"

#include <gtest/gtest.h>

#include <future>

namespace {

// The owner's own tryLock() succeeds at any depth, so only another thread can show that the lock
// is held. The probe gives back what it takes.
bool tryFromOtherThread(MemoryLock& lock)
{
    return std::async(std::launch::async, [&lock] {
        const bool taken = lock.tryLock();
        if (taken)
            lock.unlock();
        return taken;
    }).get();
}

TEST(MemoryLock, IsRecursiveAndShutsOutOtherThreadsUntilTheLastUnlock)
{
    MemoryLock lock;
    EXPECT_TRUE(tryFromOtherThread(lock));
    lock.lock();
    EXPECT_TRUE(lock.tryLock());
    EXPECT_FALSE(tryFromOtherThread(lock));
    lock.unlock();
    EXPECT_FALSE(tryFromOtherThread(lock));
    lock.unlock();
    EXPECT_TRUE(tryFromOtherThread(lock));
    lock.unlock(); // not held: ignored
    EXPECT_FALSE(lock.heldByCurrentThread());
}

TEST(MemoryLock, ReleaseAllLetsAnotherThreadInAndRestoreTakesTheLevelsBack)
{
    MemoryLock lock;
    EXPECT_EQ(lock.releaseAll(), 0);
    lock.lock();
    lock.lock();
    lock.lock();
    EXPECT_EQ(lock.releaseAll(), 3);
    EXPECT_TRUE(tryFromOtherThread(lock));
    lock.restore(3);
    EXPECT_FALSE(tryFromOtherThread(lock));
    lock.unlock();
    lock.unlock();
    // Two of the three restored levels are gone, so one remains.
    EXPECT_TRUE(lock.heldByCurrentThread());
    lock.unlock();
    EXPECT_TRUE(tryFromOtherThread(lock));
}

} // namespace
