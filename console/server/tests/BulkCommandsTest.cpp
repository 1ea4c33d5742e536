/*
 * Runs the facade's bulk requests and voice dumps against a simulated device and checks retries,
 * progress, pacing and cleanup. Real intervals are not waited for: the device answers when a test
 * pumps it, timers are ended by hand, and the pacing thread gets a virtual clock. A test thus
 * chooses whether reply or timeout comes first. The thru property in the host's store is the
 * shared witness: SetUp turns it on, a running transfer changes it, and it must be back
 * afterwards.
 */
#include "DeviceRig.h"

#include "CalyxIMemAPIQObject.h"
#include "CustomBulkTimerThread.h"

#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "utilities/GuidConversion.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSignalSpy>
#include <QTimer>

namespace {

using Fault = devicesim::SimulatedDevice::Fault;

const QUuid kThru = QUuid::fromString(QStringLiteral("{EF742C81-EFCD-11D5-92D4-00B0D0D2CEA4}"));
const QByteArray kThruOn = QByteArray::fromHex("010000000203040506070809");

// Ends a timer's wait at once. It is stopped before the timeout is emitted, so a timer found
// active afterwards was started again by its handler; the dump loop ends by this rule. An inactive
// timer fails the test, but the assertion leaves only this helper.
void fire(QTimer* timer)
{
    ASSERT_TRUE(timer->isActive());
    timer->stop();
    QMetaObject::invokeMethod(timer, "timeout");
}

class BulkCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.store.properties[kThru] = kThruOn;
        shipped::selectExistingVoices(rig.device);
    }
    // The order matters: the request is stopped first, then the pacing thread becomes idle, and
    // last the events still posted are delivered while rig and its facade exist.
    void TearDown() override
    {
        facade()->stopBulkRequest();
        facade()->pacingThread()->waitIdle();
        QCoreApplication::sendPostedEvents(facade());
    }
    CalyxIMemAPIQObject* facade() { return rig.server->facade(); }
    bool thruOn() const { return rig.store.properties.value(kThru) == kThruOn; }

    DeviceRig rig;
};

TEST_F(BulkCommands, AnsweredMultiRequestStopsItsRetryAndMarksTheDocument)
{
    QSignalSpy progress(facade(), &CalyxIMemAPIQObject::bulkProgressChanged);
    facade()->requestMultiBulk();
    EXPECT_EQ(facade()->requestState(), 1);
    EXPECT_TRUE(facade()->requestRetryTimer()->isActive());
    EXPECT_FALSE(thruOn());

    rig.device.pump();
    EXPECT_EQ(rig.device.requests().size(), 1);
    EXPECT_FALSE(facade()->requestRetryTimer()->isActive());
    EXPECT_EQ(facade()->requestState(), 0);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last()[0].toInt(), 100);
    EXPECT_TRUE(facade()->isDocDirty());
    EXPECT_TRUE(facade()->DSL_documentDirty());
    EXPECT_TRUE(rig.prefs.values.contains(kPrefPresetVoicesStored));
    EXPECT_TRUE(thruOn());
}

TEST_F(BulkCommands, AnUnansweredRequestIsRetriedExactlyOnceAndThenGivesTheThruBack)
{
    rig.device.setFault(Fault::Silence);
    facade()->requestMultiBulk();
    // The first timeout sends the second request and already leaves the state at 0, yet the thru
    // stays off because that request may still be answered. The second timeout sends nothing and
    // gives the thru back.
    fire(facade()->requestRetryTimer());
    EXPECT_EQ(rig.device.requests().size(), 2);
    EXPECT_EQ(facade()->requestState(), 0);
    EXPECT_FALSE(thruOn());
    fire(facade()->requestRetryTimer());
    EXPECT_EQ(rig.device.requests().size(), 2);
    EXPECT_FALSE(facade()->requestRetryTimer()->isActive());
    EXPECT_TRUE(thruOn());
}

TEST_F(BulkCommands, SendProgressIsReportedOnceAndAHundredEndsTheTransfer)
{
    facade()->requestMultiBulk();
    QSignalSpy progress(facade(), &CalyxIMemAPIQObject::bulkProgressChanged);
    // Of the reports 40, 40 and 100 the repeated 40 is dropped, which leaves two signals.
    facade()->onSendProgressChanged(40, 0);
    facade()->onSendProgressChanged(40, 0);
    EXPECT_EQ(progress.size(), 1);
    EXPECT_FALSE(thruOn());
    facade()->onSendProgressChanged(100, 0);
    EXPECT_EQ(progress.size(), 2);
    EXPECT_EQ(facade()->requestState(), 0);
    EXPECT_FALSE(facade()->requestRetryTimer()->isActive());
    EXPECT_TRUE(thruOn());
}

struct PacingCase {
    const char* name;
    int configured;
    bool deviceAnswers;
    bool threadPaced;
    int interval;
};

class UserVoiceDump : public BulkCommands, public ::testing::WithParamInterface<PacingCase> {};

// The bank goes out after the identity check, paced by the thread below 20 ms (on a virtual
// clock) and by the single-shot timer above; the dialogs see percentages up to 100.
TEST_P(UserVoiceDump, IsPacedAfterTheIdentityCheck)
{
    const PacingCase& c = GetParam();
    rig.prefs.values[kPrefDumpTransmitInterval] = c.configured;
    // The pacer's clock in microseconds, moved on by each of its sleeps.
    QMutex lock;
    qint64 now = 0;
    QList<int> waits;
    // Both functions capture locals by reference and serve the pacing thread, hence the lock and
    // the wait for idle further down. A sleep gets an absolute end time: from 0 to 10000 it
    // records 10 ms and moves now to 10000.
    facade()->pacingThread()->setClock(
        [&] {
            QMutexLocker guard(&lock);
            return now;
        },
        [&](qint64 until) {
            QMutexLocker guard(&lock);
            waits.append(int((until - now) / 1000));
            now = until;
        });
    if (!c.deviceAnswers)
        rig.device.setFault(Fault::Silence);
    QSignalSpy progress(facade(), &CalyxIMemAPIQObject::bulkProgressChanged);

    facade()->sendUserVoiceBulk(1);
    facade()->sendUserVoiceBulk(1);
    if (c.deviceAnswers)
        rig.device.pump();
    else
        fire(facade()->identityTimer());
    EXPECT_EQ(facade()->threadPacingActive(), c.threadPaced);

    int timerMessages = 0;
    if (c.threadPaced) {
        facade()->pacingThread()->waitIdle();
    } else {
        while (facade()->bulkSendTimer()->isActive()) {
            EXPECT_EQ(facade()->bulkSendTimer()->interval(), c.interval);
            ++timerMessages;
            fire(facade()->bulkSendTimer());
        }
    }
    // Progress made on the pacing thread reaches the facade as posted events; without this call
    // the spy could miss the final 100.
    QCoreApplication::sendPostedEvents(facade());
    const int messages = c.threadPaced ? int(waits.size()) : timerMessages;
    EXPECT_GT(messages, 1);
    if (c.threadPaced) {
        EXPECT_EQ(waits, QList<int>(waits.size(), c.interval));
    }
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last()[0].toInt(), 100);
    for (const QList<QVariant>& report : progress)
        EXPECT_LE(report[0].toInt(), 100);
    EXPECT_TRUE(thruOn());
    EXPECT_EQ(facade()->identityState(), 0);
}

// A setting of 10 goes to the thread and 30 to the timer. A silent device stretches the 10 to 15
// but leaves 30 as it is.
INSTANTIATE_TEST_SUITE_P(Cases, UserVoiceDump,
                         ::testing::Values(PacingCase{"thread10", 10, true, true, 10},
                                           PacingCase{"thread10Unanswered", 10, false, true, 15},
                                           PacingCase{"timer30", 30, true, false, 30},
                                           PacingCase{"timer30Unanswered", 30, false, false, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BulkCommands, TheTransmitIntervalComesFromThePreferences)
{
    rig.prefs.values[kPrefDumpTransmitInterval] = -5;
    EXPECT_EQ(facade()->transmitInterval(), 0);
    rig.prefs.values[kPrefDumpTransmitInterval] = 25;
    EXPECT_EQ(facade()->transmitInterval(), 25);
    // This server was given no preferences, so the default applies; the -5 above shows that a
    // negative setting counts as 0.
    ServerHolder bare;
    EXPECT_EQ(bare->facade()->transmitInterval(), CalyxIMemAPIQObject::kDefaultInterval);
}

} // namespace
