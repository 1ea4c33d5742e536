/*
 * Checks how changes to the synth memory reach registered observers. A change is queued by
 * address, from the test thread or another one, and observers hear of it when the test thread
 * pumps its events; each then writes its address into a shared log that is compared with the
 * expected one. The first tests use a full server, the block tests a small double with a task of
 * its own, where the flag bit, the lock and a termination request decide whether a block is
 * alerted.
 */
#include "ServerFixture.h"

#include "CalyxMemAPITask.h"

#include "memapi/TMemProxyBasic.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"

#include "MemAPIDouble.h"
#include "testsupport/PumpUntil.h"

#include <QCoreApplication>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Records the addresses it hears of, in order, into a log shared by several observers.
class AddressObserver : public TMemProxyBasic {
public:
    // The server is set before registering, and the observer is registered for this one address.
    // The log belongs to the test and must outlive the observer.
    AddressObserver(IMemAPI* server, unsigned address, std::vector<unsigned>* log) : m_address(address), m_log(log)
    {
        setMemAPI(server);
        server->MAPI_registerObserver(this, address, nullptr);
    }
    LONG process(const void*, LONG, LONG) override
    {
        m_log->push_back(m_address);
        return S_OK;
    }

private:
    unsigned m_address;
    std::vector<unsigned>* m_log;
};

using Observers = std::vector<std::unique_ptr<AddressObserver>>;

void observe(IMemAPI* server, const std::vector<unsigned>& addresses, std::vector<unsigned>* log, Observers* out)
{
    for (unsigned address : addresses)
        out->push_back(std::make_unique<AddressObserver>(server, address, log));
}

TEST(NotificationTask, AReceiveSwitchByteAlsoAlertsItsEightBits)
{
    ServerHolder server;
    std::vector<unsigned> log;
    Observers observers;
    // Byte 32 of part 3 in 0x37 must be followed by bits 8 to 15 of part 3 in group 2, in that
    // order.
    std::vector<unsigned> expected = {MAPI_addressKey(0x37, 3, 32)};
    for (int bit = 8; bit < 16; ++bit)
        expected.push_back(MAPI_addressKey(2, 3, bit));
    observe(server.get(), expected, &log, &observers);
    // Neighbours that must stay silent: the next bit, 16, and the same bit in part 4. Either one
    // would add an entry and break the comparison.
    observe(server.get(), {MAPI_addressKey(2, 3, 16), MAPI_addressKey(2, 4, 8)}, &log, &observers);

    server->alertAddress(0x37, 32, 3);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log, expected);

    log.clear();
    server->alertAddress(-1, 32, 3);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(log.empty());
}

TEST(NotificationTask, EveryChangeOfAProducerThreadIsDelivered)
{
    ServerHolder server;
    CPrmCtrl* multi = server->memory()->multiMap();
    constexpr int kChanges = 10000;
    std::vector<unsigned> log;
    Observers observers;
    std::vector<unsigned> addresses;
    for (int i = 0; i < kChanges; ++i)
        addresses.push_back(MAPI_addressKey(0x10, (i >> 8) & 0xFF, i & 0xFF));
    observe(server.get(), addresses, &log, &observers);
    QCoreApplication::sendPostedEvents();
    // Drops whatever was delivered while the observers were set up, so the log counts the
    // producer's changes alone.
    log.clear();

    std::thread producer([multi] {
        for (int i = 0; i < kChanges; ++i) {
            const unsigned char address[3] = {0x10, static_cast<unsigned char>((i >> 8) & 0xFF),
                                              static_cast<unsigned char>(i & 0xFF)};
            multi->addChange(address);
        }
    });
    producer.join();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return log.size() >= addresses.size(); }));
    // Both sides are sorted because the delivery order isn't under test; a missing or repeated
    // address still makes them differ.
    std::sort(log.begin(), log.end());
    std::sort(addresses.begin(), addresses.end());
    EXPECT_EQ(log, addresses);
}

TEST(NotificationTask, NewMapsUnderTheLockWhileChangesPourInFreeNothingTheTaskReads)
{
    ServerHolder server;
    CSynthMemory* memory = server->memory();
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        for (unsigned n = 0; !stop.load(); ++n) {
            // The map is fetched anew under the lock in every pass, since createMaps on the other
            // thread may have replaced it. A pointer kept from an earlier pass could be stale.
            server->MAPI_lock(true);
            const unsigned char address[3] = {0x37, static_cast<unsigned char>(n % 16), 0x0D};
            memory->multiMap()->addChange(address);
            server->MAPI_lock(false);
        }
    });
    for (int round = 0; round < 3; ++round) {
        server->MAPI_lock(true);
        EXPECT_TRUE(memory->createMaps());
        server->MAPI_lock(false);
        QCoreApplication::processEvents();
    }
    // Must come before the join, as the producer loops until it sees the flag.
    stop = true;
    producer.join();
}

// A server whose blocks 0 and 1 have three addresses each, (0x37, n, 0x0D); only block 0 has the
// server's flag bit.
class BlockServer : public MemAPIDouble {
public:
    // The return value is the number of addresses in the block, and the flags decide whether it is
    // alerted: 0x1 for block 0, 0x2 for any other.
    LONG MAPI_blockAlertInfo(LONG block, LONG* flags, unsigned char**) override
    {
        *flags = block == 0 ? 0x1 : 0x2;
        return 3;
    }
    LONG MAPI_nthAddress(LONG, LONG n, unsigned char address[3]) override
    {
        address[0] = 0x37;
        address[1] = static_cast<unsigned char>(n);
        address[2] = 0x0D;
        return 0;
    }
};

// Member order matters: the task takes the address of the server built before it, and the
// observers come after the log they write to, so they are destroyed first.
struct BlockAlert : ::testing::Test {
    BlockServer server;
    CalyxMemAPITask task{&server};
    std::vector<unsigned> log;
    Observers observers;
    const std::vector<unsigned> lastToFirst = {MAPI_addressKey(0x37, 2, 0x0D), MAPI_addressKey(0x37, 1, 0x0D),
                                               MAPI_addressKey(0x37, 0, 0x0D)};

    BlockAlert() { observe(&server, lastToFirst, &log, &observers); }
};

TEST_F(BlockAlert, AlertsAFlaggedBlockFromItsLastAddressToItsFirst)
{
    task.alertBlock(1);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(log.empty());
    task.alertBlock(0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log, lastToFirst);
}

TEST_F(BlockAlert, AlertsNothingWhileAnotherThreadHoldsTheLock)
{
    std::promise<void> retrying;
    std::atomic<int> retries{0};
    // The pause runs each time the task finds the lock taken. Only the first call fulfils the
    // promise, because setting it twice would throw.
    task.setRetryPause([&] {
        if (retries++ == 0)
            retrying.set_value();
        std::this_thread::yield();
    });
    server.MAPI_lock(true);
    std::thread alerter([this] { task.alertBlock(0); });
    // Waits until the alerter has met the lock at least once; otherwise the empty log could just
    // mean that its thread hadn't started.
    retrying.get_future().wait();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(log.empty());
    server.MAPI_lock(false);
    alerter.join();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log, lastToFirst);
    EXPECT_GE(retries.load(), 1);
}

TEST_F(BlockAlert, AfterATerminationRequestNothingIsAlerted)
{
    task.requestTermination();
    // Block 0 carries the flag and the lock is free, so the termination request alone accounts for
    // the silence.
    task.alertBlock(0);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(log.empty());
}

} // namespace
