/*
 * Checks how parameter addresses are queued for a consumer: a put stores an address and alerts the
 * memory server, and a drain hands addresses back one at a time in key order. An address already
 * waiting is not queued again. The last two tests run puts on a second thread to check the lock
 * order and that nothing is lost.
 */
#include "model/CChangeQueue.h"

#include "FakeMemAPIServer.h"

#include <QThread>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

using Address = std::tuple<int, int, int>;

Address next(CChangeQueue& queue)
{
    int hi = -1, mid = -1, lo = -1;
    EXPECT_TRUE(queue.getNextChange(&hi, &mid, &lo));
    return {hi, mid, lo};
}

TEST(CChangeQueue, KeyPacksTheAddress)
{
    // The key is hi << 20, lo << 8 and mid in the low byte, so 0x37, 0x05, 0x0D gives 0x3700000 +
    // 0xD00 + 0x05. Drain order therefore sorts by lo before mid.
    EXPECT_EQ(CChangeQueue::key(1, 4, 0), 0x100004u);
    EXPECT_EQ(CChangeQueue::key(0x37, 0x05, 0x0D), 0x3700D05u);
    EXPECT_EQ(CChangeQueue::key(0x36, 0x100, 0x14), 0x3601400u) << "mid keeps its low byte";
}

TEST(CChangeQueue, QueuesAnAddressOnceUntilItIsDrained)
{
    FakeMemAPIServer server;
    CChangeQueue queue(&server);
    queue.addChange(1, 3, 0);
    queue.addChange(1, 3, 0);
    EXPECT_EQ(server.alerts, 1);
    EXPECT_EQ(queue.pendingCount(), 1);
    EXPECT_EQ(next(queue), Address(1, 3, 0));
    int hi, mid, lo;
    EXPECT_FALSE(queue.getNextChange(&hi, &mid, &lo));

    queue.addChange(1, 3, 0);
    EXPECT_EQ(server.alerts, 2);
    EXPECT_EQ(next(queue), Address(1, 3, 0));
}

TEST(CChangeQueue, DrainsInKeyOrderFromWhereItStopped)
{
    FakeMemAPIServer server;
    CChangeQueue queue(&server);
    queue.addChange(0x37, 0x05, 0x0D);
    queue.addChange(0x36, 0x00, 0x14);
    EXPECT_EQ(next(queue), Address(0x36, 0x00, 0x14));
    // A key below the cursor queued meanwhile is found after the walk wraps.
    queue.addChange(0x30, 0x00, 0x00);
    EXPECT_EQ(next(queue), Address(0x37, 0x05, 0x0D));
    EXPECT_EQ(next(queue), Address(0x30, 0x00, 0x00));
    EXPECT_EQ(queue.pendingCount(), 0);
}

TEST(CChangeQueue, PutFetchesTheTaskBeforeTakingTheQueueLock)
{
    FakeMemAPIServer server;
    CChangeQueue queue(&server);
    server.MAPI_lock();
    QThread* other = QThread::create([&] { queue.addChange(2, 2, 9); });
    other->start();
    server.fetchStarted.acquire(); // the other put now waits for the memory lock
    // Holding the memory lock, this thread's put must not wait for the other one.
    queue.addChange(1, 0, 0);
    // If a put held the queue lock while waiting for the memory lock, the put above would deadlock
    // and this line would never run.
    server.MAPI_unlock();
    other->wait();
    delete other;
    EXPECT_EQ(queue.pendingCount(), 2);
}

TEST(CChangeQueue, PutsAndDrainsOnTwoThreadsLoseNothing)
{
    FakeMemAPIServer server;
    CChangeQueue queue(&server);
    constexpr int kParts = 16;
    constexpr int kParams = 64;
    QThread* writer = QThread::create([&] {
        for (int part = 0; part < kParts; ++part)
            for (int lo = 0; lo < kParams; ++lo)
                queue.addChange(0x37, part, lo);
    });
    std::set<Address> seen;
    writer->start();
    // The order of the two checks matters: once the writer is seen finished, no put can follow the
    // count, so zero really means drained.
    while (!writer->isFinished() || queue.pendingCount() > 0) {
        int hi, mid, lo;
        if (queue.getNextChange(&hi, &mid, &lo))
            seen.insert({hi, mid, lo});
    }
    writer->wait();
    delete writer;
    EXPECT_EQ(seen.size(), static_cast<size_t>(kParts * kParams));
}

} // namespace
