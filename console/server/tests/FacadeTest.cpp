/*
 * Drives the facade and the server's recall calls the way a host does: requests come from a second
 * thread, and the test thread then pumps the posted events and looks at signals, timers and flags.
 * Between the request and the pump nothing visible may change, so several tests check the state on
 * both sides of it. The recall tests go through the server's own entry points, first without
 * ports, then with a simulated device behind a port, and end with the feature list handed out as
 * allocated memory.
 */
#include "DeviceRig.h"

#include "../../comm/tests/RecallDoubles.h"

#include "CalyxIMemAPIQObject.h"

#include "interfaces/CustomEventIds.h"
#include "qtappserver/CAppServer.h"
#include "tq5host/IMPProgressSink.h"
#include "utilities/TDocuSaveLoad.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>

#include "com/TaskMemory.h"
#include "comm/RecallLogic.h"
#include "model/CSynthMemory.h"

#include <functional>

#include <thread>

namespace {

// Counts the facade's posted events by id.
class EventCounter : public QObject {
public:
    // Returning false lets the event go on to the facade, so its handler still runs and the
    // signals under test still come.
    bool eventFilter(QObject*, QEvent* event) override
    {
        ++counts[int(event->type())];
        return false;
    }
    QMap<int, int> counts;
};

// Runs the call on a thread of its own and waits for it to end, so whatever it posts is already
// queued when this returns, and none of it has been delivered unless the caller pumps.
void fromHostThread(const std::function<void()>& call)
{
    std::thread host(call);
    host.join();
}

class Facade : public SharedServerTest {
protected:
    CalyxIMemAPIQObject* facade() const { return server()->facade(); }
    // Events are delivered before the flag is cleared: a queued request that marks the document
    // would otherwise set it again after the reset and leak into a later test on the same server.
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(facade());
        QCoreApplication::sendPostedEvents(CAppServer::MS());
        facade()->dirty(false);
    }
};

TEST_F(Facade, CastsToItsDocumentBaseByName)
{
    QObject* object = facade();
    void* base = object->qt_metacast("NS_Utilities::TDocuSaveLoad");
    EXPECT_EQ(base, static_cast<NS_Utilities::TDocuSaveLoad*>(facade()));
    // The document base sits at another address than the QObject base, so the lookup by name has
    // to adjust the pointer. Handing back the object's own address would give callers a wrong
    // base.
    EXPECT_NE(base, static_cast<void*>(object));
    EXPECT_EQ(object->qt_metacast("CalyxIMemAPIQObject"), static_cast<void*>(facade()));
}

// Callers reach the bank table id by name; a bank select that names no bank answers 0.
TEST_F(Facade, AnswersThePartsBankTableIdByName)
{
    CSynthMemory* memory = server()->memory();
    // The part's own bank select is read first and written back at the end, because the server's
    // memory is shared with other tests.
    const int part = 9;
    const int msb = memory->getValue(0x37, part, 0x00);
    const int lsb = memory->getValue(0x37, part, 0x01);
    const struct {
        int msb, lsb, id;
    } banks[] = {{0x3F, 0, 6}, {0x3F, 9, 1}, {0x7F, 32, 3}, {0x40, 64, 4}, {0x01, 0x01, 0}};
    for (const auto& b : banks) {
        SCOPED_TRACE(testing::Message() << b.msb << " " << b.lsb);
        ASSERT_TRUE(memory->setValue(0x37, part, 0x00, b.msb, 0));
        ASSERT_TRUE(memory->setValue(0x37, part, 0x01, b.lsb, 0));
        // Starts at -1, which no row expects, so a call that leaves the result untouched can't
        // pass for the 0 of the last row.
        int id = -1;
        ASSERT_TRUE(QMetaObject::invokeMethod(facade(), "bankTableID", Qt::DirectConnection, Q_RETURN_ARG(int, id),
                                              Q_ARG(int, part)));
        EXPECT_EQ(id, b.id);
    }
    memory->setValue(0x37, part, 0x00, msb, 0);
    memory->setValue(0x37, part, 0x01, lsb, 0);
}

TEST_F(Facade, RequestsFromHostThreadsAreCoalescedIntoOneEvent)
{
    EventCounter counter;
    facade()->installEventFilter(&counter);
    QSignalSpy focus(facade(), &CalyxIMemAPIQObject::remoteControlFocus);
    // The 50 NotifyAll calls must leave one event and the three focus requests another. The focus
    // event carries the newest values, so 1, 2 and 3, 4 are dropped and only 5, 6 is signalled.
    fromHostThread([this] {
        for (int i = 0; i < 50; ++i)
            facade()->NotifyAll();
        facade()->internalRemoteControlFocus(0x37, 1, 2);
        facade()->internalRemoteControlFocus(0x37, 3, 4);
        facade()->internalRemoteControlFocus(0x37, 5, 6);
    });
    QCoreApplication::sendPostedEvents(facade());
    EXPECT_EQ(counter.counts.value(CustomEventIds::kNotifyAll), 1);
    EXPECT_EQ(counter.counts.value(CustomEventIds::kRemoteFocus), 1);
    ASSERT_EQ(focus.size(), 1);
    EXPECT_EQ(focus[0], QVariantList({0x37, 5, 6}));
    // The counts are back: the next request from a host thread posts again.
    fromHostThread([this] { facade()->NotifyAll(); });
    QCoreApplication::sendPostedEvents(facade());
    EXPECT_EQ(counter.counts.value(CustomEventIds::kNotifyAll), 2);
    facade()->removeEventFilter(&counter);
}

TEST_F(Facade, TheSurfaceMarksTheDocumentModifiedAndOpensWindowsFromItsThread)
{
    QSignalSpy dirty(facade(), &CalyxIMemAPIQObject::onDirty);
    QSignalSpy windows(facade(), &CalyxIMemAPIQObject::openGuiWindow);
    // The surface marks the document modified with -1 -1 -1, from its MIDI thread.
    fromHostThread([this] {
        // Three times -1 becomes onDirty(true) and opens no window. A lone -1 is an ordinary
        // argument: 2, 3, -1 reaches openGuiWindow unchanged.
        facade()->internalOpenGuiWindow(-1, -1, -1);
        facade()->internalOpenGuiWindow(2, 3, -1);
    });
    EXPECT_TRUE(dirty.isEmpty());
    QCoreApplication::sendPostedEvents(facade());
    ASSERT_EQ(dirty.size(), 1);
    EXPECT_TRUE(dirty[0][0].toBool());
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0], QVariantList({2, 3, -1}));
}

TEST_F(Facade, TimersStartedOnAHostThreadRunOnTheGuiThread)
{
    QTimer* timer = facade()->identityTimer();
    // A QTimer may be started and stopped only on the thread it lives in, so both requests travel
    // as events. The timer is therefore still idle after the first join and runs only after the
    // pump; stopping it takes the same path.
    fromHostThread([this] { facade()->sendUserVoiceBulk(1); });
    EXPECT_FALSE(timer->isActive());
    QCoreApplication::sendPostedEvents(facade());
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), CalyxIMemAPIQObject::kIdentityTimeOut);
    fromHostThread([this] { facade()->stopBulkRequest(); });
    QCoreApplication::sendPostedEvents(facade());
    EXPECT_FALSE(timer->isActive());
}

// One way a recall can end. The three flags after the name are passed to OnRecallComplete,
// projectBefore is the project state set up beforehand, and the last two are the states expected
// once the event has been delivered.
struct RecallEnd {
    const char* name;
    bool uploading;
    bool docDirty;
    bool editBufferDirty;
    bool projectBefore;
    bool projectAfter;
    bool documentAfter;
};

class RecallCompletion : public ::testing::TestWithParam<RecallEnd> {};

// A recall marks what it changed; it never clears what unsaved edits marked.
TEST_P(RecallCompletion, MarksTheProjectAndTheDocument)
{
    const RecallEnd& c = GetParam();
    ServerHolder server;
    CalyxIMemAPIQObject* facade = server->facade();
    facade->DSL_setDocumentDirty(c.projectBefore);
    fromHostThread([&] { facade->OnRecallComplete(c.uploading, c.docDirty, c.editBufferDirty); });
    // The completion is only queued at this point, so the project state is still the one set
    // above.
    EXPECT_EQ(facade->DSL_documentDirty(), c.projectBefore);
    QCoreApplication::sendPostedEvents(facade);
    EXPECT_EQ(facade->DSL_documentDirty(), c.projectAfter);
    EXPECT_EQ(facade->isDocDirty(), c.documentAfter);
}

// A changed download marks both project and document. An upload never marks the document here:
// with docDirty and editBufferDirty set it marks the project alone, and with neither set it leaves
// the project as it was, whether clean or already modified.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecallCompletion,
    ::testing::Values(RecallEnd{"downloadChanged", false, true, false, false, true, true},
                      RecallEnd{"uploadUnchanged", true, false, false, false, false, false},
                      RecallEnd{"uploadKeepsEdits", true, false, false, true, true, false},
                      RecallEnd{"uploadEditBuffer", true, true, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Keeps the value and text of each progress report. It lives on the test's stack, so AddRef and
// Release return fixed numbers and never delete it. A null text is stored as an empty string,
// which keeps both lists the same length.
class SinkDouble : public IMPProgressSink {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT Progress(DWORD, LONG value, LONG, const OLECHAR* text) override
    {
        values.append(value);
        texts.append(text ? QString::fromUtf16(text) : QString());
        return S_OK;
    }
    HRESULT Complete(DWORD, HRESULT) override { return S_OK; }
    QList<LONG> values;
    QStringList texts;
};

TEST(RecallSlots, AStartWithoutPortsTellsTheSinkOnceAndFails)
{
    DeviceRig rig;
    SinkDouble sink;
    // Without ports the start still reports once, with value 100 and the message, before it
    // returns E_FAIL, and no recall is left running.
    EXPECT_EQ(rig.server->MAPI_startRecall(0, true, 0, &sink, 0), E_FAIL);
    EXPECT_EQ(sink.values, QList<LONG>({100}));
    EXPECT_EQ(sink.texts, QStringList({QStringLiteral("CALYX-VELA ZN Editor ports are not setup!")}));
    EXPECT_FALSE(rig.server->recall()->isRunning());

    ServerHolder bare;
    // The sink is optional: the same failure must come back when there is nobody to tell.
    EXPECT_EQ(bare->MAPI_startRecall(0, false, 0, nullptr, 0), E_FAIL);
}

// A port object on the simulated device that selects the host ports it is given.
class SelectingDevicePort : public devicesim::DevicePort {
public:
    using DevicePort::DevicePort;
    QUuid selectedPort(int direction) override { return direction == 0 ? m_in : direction == 1 ? m_out : QUuid(); }
    // Slot 0 is the input and slot 1 the output, the same numbering selectedPort answers with. Any
    // other direction gives a null id.
    int selectPorts(const QUuid ports[2], int) override
    {
        m_in = ports[0];
        m_out = ports[1];
        return 0;
    }

private:
    QUuid m_in;
    QUuid m_out;
};

TEST(RecallSlots, AStartWithPortsRunsTheRecallAgainstTheDevice)
{
    DeviceRig rig;
    // Random ids are enough, since the port accepts whatever it is given; they only have to be
    // present in the preferences before MAPI_setMIDIPort hands these over.
    rig.prefs.values[kPrefInGuid] = QUuid::createUuid().toString();
    rig.prefs.values[kPrefOutGuid] = QUuid::createUuid().toString();
    SelectingDevicePort port(rig.device);
    rig.server->MAPI_setMIDIPort(&port, &rig.prefs, 0, nullptr);
    shipped::selectExistingVoices(rig.device);
    VirtualTimers timers;
    // Set before the start, so that the timers the recall uses are the ones runRecallToEnd is
    // given to drive.
    rig.server->recall()->setTimerFactory(timers.factory());
    RecordingSink sink;

    ASSERT_EQ(rig.server->MAPI_startRecall(0, false, 0, &sink, 0), S_OK);
    EXPECT_TRUE(rig.server->recall()->isRunning());
    runRecallToEnd(*rig.server->recall(), timers, [&rig] { settleRecall(rig.device, false); });

    EXPECT_FALSE(rig.server->recall()->isRunning());
    EXPECT_FALSE(sink.texts().join('|').contains(QStringLiteral("ports are not setup")));
    ASSERT_FALSE(sink.texts().isEmpty());
    EXPECT_EQ(sink.texts().first(), QStringLiteral("Downloading Multi"));
    EXPECT_EQ(sink.texts().last(), QStringLiteral("Completed download of All"));
    EXPECT_FALSE(port.sent().isEmpty());
    EXPECT_TRUE(rig.device.refused().isEmpty());
    // The local port is destroyed before the rig, so the server is pointed back at the rig's own
    // port while both still exist.
    rig.server->MAPI_setMIDIPort(&rig.port, &rig.prefs, 0, nullptr);
}

TEST(RecallSlots, TheFeatureListFillsOnlyTheGivenOutParameters)
{
    ServerHolder server;
    // Each out parameter may be null; with all five missing the call still succeeds.
    EXPECT_EQ(server->MAPI_recallFeatures(nullptr, nullptr, nullptr, nullptr, nullptr), S_OK);
    // The 7 differs from every expected result, so a value the call fails to write shows up.
    LONG a = 7;
    LONG b = 7;
    LONG c = 7;
    LONG flags = 7;
    OLECHAR* list = nullptr;
    ASSERT_EQ(server->MAPI_recallFeatures(&a, &list, &b, &c, &flags), S_OK);
    ASSERT_NE(list, nullptr);
    // The text is copied into a QString before the list is freed. The caller owns the list and
    // must release it with CoTaskMemFree.
    const QString text = QString::fromUtf16(list);
    CoTaskMemFree(list);
    EXPECT_EQ(text, server->recall()->featureListText());
    EXPECT_TRUE(text.startsWith(QStringLiteral("All;")));
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(flags, 1);
}

} // namespace
