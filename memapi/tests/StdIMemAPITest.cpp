/*
 * Checks the answers a server gives through its MAPI_ calls, using a MemAPIDouble built in each
 * server test, and the array handling of address lists. The lock and blocked tests ask the same
 * question again from a second thread, since the expected answer depends on who asks. The signal
 * test needs two QObjects with a real signal and slot, which a small class here supplies.
 */
#include "MemAPIDouble.h"

#include "memapi/AddressList.h"

#include <QObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <future>

namespace {

// Q_OBJECT in a source file needs the generated moc code included at the end of that same file;
// without it the signal and the meta-object would not link.
class Emitter : public QObject {
    Q_OBJECT
public:
signals:
    void fired(int value);
public slots:
    void take(int value) { taken.push_back(value); }

public:
    std::vector<int> taken;
};

TEST(StdIMemAPI, ClosingDownAnswersFailUntilTheShutDownIsAnnounced)
{
    MemAPIDouble server;
    EXPECT_EQ(server.MAPI_closingDown(false), E_FAIL);
    EXPECT_EQ(server.MAPI_closingDown(true), S_OK);
    EXPECT_EQ(server.MAPI_closingDown(false), S_OK);
}

TEST(StdIMemAPI, TryLockAnswersZeroOnlyWhenItTookTheLock)
{
    MemAPIDouble server;
    EXPECT_EQ(server.MAPI_tryLock(), 0);
    // The launch::async policy forces a separate thread, and get() waits for it, so the probe is
    // finished before the lock is released below.
    const LONG other = std::async(std::launch::async, [&server] { return server.MAPI_tryLock(); }).get();
    EXPECT_NE(other, 0);
    server.MAPI_lock(false);
    const LONG later = std::async(std::launch::async, [&server] {
        const LONG answer = server.MAPI_tryLock();
        // The thread that obtained the lock gives it back itself before it ends.
        if (answer == 0)
            server.MAPI_lock(false);
        return answer;
    }).get();
    EXPECT_EQ(later, 0);
}

TEST(StdIMemAPI, SignalSlotConnectsDirectlyBothWaysAndDisconnects)
{
    MemAPIDouble server;
    Emitter published;
    Emitter other;
    server.setPublishedObject(&published);

    EXPECT_EQ(server.MAPI_signalSlot(SIGNAL(fired(int)), &other, SLOT(take(int)), true), S_OK);
    // Here the published object is the receiver: other.fired leads to published.take, the reverse
    // of the line above.
    EXPECT_EQ(server.MAPI_slotSignal(SLOT(take(int)), &other, SIGNAL(fired(int)), true), S_OK);
    // No event loop runs in this test, so the values can arrive before the checks only if the
    // slots are called directly within the emit.
    emit published.fired(1);
    emit other.fired(2);
    EXPECT_EQ(other.taken, std::vector<int>{1});
    EXPECT_EQ(published.taken, std::vector<int>{2});

    EXPECT_EQ(server.MAPI_signalSlot(SIGNAL(fired(int)), &other, SLOT(take(int)), false), S_OK);
    emit published.fired(3);
    // The 3 must not arrive: the list still holds the 1 from before the disconnect.
    EXPECT_EQ(other.taken, std::vector<int>{1});
    EXPECT_EQ(server.MAPI_signalSlot(SIGNAL(missing()), &other, SLOT(take(int)), true), E_FAIL);
    EXPECT_EQ(server.MAPI_signalSlot(SIGNAL(fired(int)), nullptr, SLOT(take(int)), true), E_FAIL);
}

TEST(StdIMemAPI, BlockedIsZeroOnlyInsideAControlsOwnWrite)
{
    MemAPIDouble server;
    EXPECT_NE(server.MAPI_blocked(), 0);
    {
        StdIMemAPI::ProxyWriteScope scope;
        EXPECT_EQ(server.MAPI_blocked(), 0);
        // The scope counts for the thread that opened it; another thread still gets a non-zero
        // answer while it is open.
        EXPECT_NE(std::async(std::launch::async, [&server] { return server.MAPI_blocked(); }).get(), 0);
    }
    EXPECT_NE(server.MAPI_blocked(), 0);
}

TEST(AddressList, AllocationReplacesTheArrayAndFreeingEmptiesTheList)
{
    MAPI_AddressList list;
    MAPI_AddressEntry* entries = MAPI_allocateAddressList(&list, 3);
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(list.count, 3);
    // The last of the three entries must start out empty itself, not just the outer list.
    EXPECT_EQ(entries[2].count, 0);
    // A count of 0 gives no array and also drops the three entries allocated before.
    EXPECT_EQ(MAPI_allocateAddressList(&list, 0), nullptr);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.entries, nullptr);
    MAPI_allocateAddressList(&list, 1);
    MAPI_freeAddressList(&list);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.entries, nullptr);
    MAPI_freeAddressList(nullptr);
}

} // namespace

#include "StdIMemAPITest.moc"
