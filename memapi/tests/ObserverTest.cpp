/*
 * Follows a value from the server to Qt receivers, with notifiers observing a test server. A
 * notifier's own write reaches the others directly, whereas a write on the server only queues an
 * alert, which sendPostedEvents() delivers. The tests therefore check the received values before
 * and after that call to tell the two paths apart.
 */
#include "MemAPIDouble.h"

#include "memapi/CSimpleNotifier.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

class Receiver : public QObject {
    Q_OBJECT
public slots:
    void take(int value) { values.push_back(value); }

public:
    std::vector<int> values;
};

// Two notifiers on the same parameter, each with its own receiver. The server is declared first
// and so destroyed last, which lets the notifiers unregister from it.
struct Observed {
    MemAPIDouble server;
    Receiver first;
    Receiver second;
    CSimpleNotifier a{nullptr, "a"};
    CSimpleNotifier b{nullptr, "b"};

    Observed()
    {
        server.values[{0x37, 3, 0x0D}] = 100;
        EXPECT_TRUE(CSimpleNotifier::Create(&server, &first, "37030D", 3, SLOT(take(int)), &a, nullptr));
        EXPECT_TRUE(CSimpleNotifier::Create(&server, &second, "37030D", 3, SLOT(take(int)), &b, nullptr));
        // Create() has already sent each receiver the starting 100; cleared so the tests see only
        // what follows.
        first.values.clear();
        second.values.clear();
    }
};

TEST(Observers, ANotifierStartsWithTheCurrentValue)
{
    MemAPIDouble server;
    server.values[{0x36, 0, 0x14}] = 7;
    Receiver receiver;
    CSimpleNotifier notifier(nullptr, nullptr);
    ASSERT_TRUE(CSimpleNotifier::Create(&server, &receiver, "360014", 0, SLOT(take(int)), &notifier, nullptr));
    EXPECT_EQ(receiver.values, std::vector<int>{7});
    EXPECT_EQ(notifier.getValue(), 7);
    // Index -1 is refused by the server, and Create() passes the failure on.
    EXPECT_FALSE(CSimpleNotifier::Create(&server, &receiver, "360014", -1, SLOT(take(int)), &notifier, nullptr));
}

TEST(Observers, AControlsOwnWriteRefreshesTheOtherObserversAtOnce)
{
    Observed o;
    o.a.setValue(90);
    EXPECT_EQ(o.second.values, std::vector<int>{90});
    // The writer is left out of the round it starts.
    EXPECT_TRUE(o.first.values.empty());
    QCoreApplication::sendPostedEvents();
    // Delivering posted events adds nothing, since both notifiers already hold 90 as their last
    // value.
    EXPECT_EQ(o.second.values, std::vector<int>{90});
}

TEST(Observers, AlertsFromAnyThreadAreDeliveredOnceOnTheGuiThread)
{
    Observed o;
    std::thread writer([&o] {
        for (int value : {1, 2, 3})
            o.server.MAPI_setValue(0x37, 0x0D, 3, value, 0, 0);
    });
    writer.join();
    EXPECT_TRUE(o.first.values.empty());
    QCoreApplication::sendPostedEvents();
    // One value, not three: the address was queued once, and the value is read at delivery, when
    // it is 3.
    EXPECT_EQ(o.first.values, std::vector<int>{3});
    EXPECT_EQ(o.second.values, std::vector<int>{3});
}

TEST(Observers, SuspendedNotificationsAreDeliveredAfterTheLastResume)
{
    Observed o;
    o.server.MAPI_suspendNotifications(true);
    o.server.MAPI_suspendNotifications(true);
    o.server.MAPI_setValue(0x37, 0x0D, 3, 5, 0, 0);
    QCoreApplication::sendPostedEvents();
    o.server.MAPI_suspendNotifications(false);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(o.first.values.empty());
    // Two suspends less one resume leave a depth of 1, so the 5 is still held back.
    EXPECT_EQ(o.server.MAPI_suspended(), 1);
    o.server.MAPI_suspendNotifications(false);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(o.first.values, std::vector<int>{5});
}

TEST(Observers, EveryRefreshCallsAnAlwaysUpdatingNotifierEvenWithoutAChange)
{
    Observed o;
    o.a.setAlwaysUpdate(true);
    o.server.updateAllObservers();
    // The value is still 100, so nothing counts as changed; a emits because of its setting and b
    // stays silent.
    EXPECT_EQ(o.first.values, std::vector<int>{100});
    EXPECT_TRUE(o.second.values.empty());
}

TEST(Observers, ADestroyedNotifierIsNoLongerCalledAndTerminateDetachesTheRest)
{
    Observed o;
    auto extra = std::make_unique<CSimpleNotifier>(nullptr, "extra");
    Receiver receiver;
    ASSERT_TRUE(CSimpleNotifier::Create(&o.server, &receiver, "37030D", 3, SLOT(take(int)), extra.get(), nullptr));
    EXPECT_TRUE(extra->isRegistered());
    // The destructor takes the notifier out of the registry, so the alert below does not reach it.
    extra.reset();
    o.server.MAPI_setValue(0x37, 0x0D, 3, 9, 0, 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(o.first.values, std::vector<int>{9});

    o.server.terminate();
    EXPECT_EQ(o.a.memAPI(), nullptr);
    EXPECT_FALSE(o.a.isRegistered());
    // Without a server the write is dropped, so the count stays at the single write of 9 above.
    o.a.setValue(1);
    EXPECT_TRUE(o.server.writes.size() == 1);
}

} // namespace

#include "ObserverTest.moc"
