/*
 * Checks the MIDI path between editor and host in both directions. Outgoing, TInputOutput turns
 * raw bytes into host events for the sink and tells the host which ports it has selected.
 * Incoming, CompIMPEventFilter takes events from a source into a ring buffer, and a pusher thread
 * hands them to the server for the port objects that use their input. The tests also compare live
 * task-memory blocks, because lists, names and system exclusive change owner along the way.
 */
#include "HostDoubles.h"

#include "genericeditor/ChannelEventKinds.h"
#include "genericeditor/CompIMPEventFilter.h"
#include "genericeditor/MPEventBuffer.h"
#include "genericeditor/TInputOutput.h"

#include "utilities/NS_Utilities.h"

#include <gtest/gtest.h>

namespace {

const QUuid kDevice = QUuid::fromString(QStringLiteral("{11111111-0000-0000-0000-000000000001}"));
const QUuid kSurface = QUuid::fromString(QStringLiteral("{22222222-0000-0000-0000-000000000002}"));
const QUuid kOther = QUuid::fromString(QStringLiteral("{33333333-0000-0000-0000-000000000003}"));

void noPause(long) {}

// The component here is a second host double, used only as an IUnknown for the port objects to
// report.
class MidiBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TInputOutput::setRefreshPause(noPause);
        // The device is listed in both directions as number 1, the surface only as input 2 and the
        // other port only as output 3. Tests use the gaps to select a port that is not listed.
        host.inputs = {{1, kDevice, "Device In"}, {2, kSurface, "Surface In"}};
        host.outputs = {{1, kDevice, "Device Out"}, {3, kOther, "Other Out"}};
        blocksBefore = coTaskMemLiveBlocks();
    }
    void TearDown() override { TInputOutput::setRefreshPause(NS_Utilities::milisecondDelay); }

    // A port object of `index` selecting `input` and `output`, with the server attached.
    TInputOutput* makePort(int index, const QUuid& input, const QUuid& output)
    {
        // The caller owns the new object and has to release it, which also reports its connected
        // ports gone.
        auto* port = new TInputOutput(host.unknown(), component.unknown(), &sink, index);
        port->setServer(&server);
        const QUuid ports[2] = {input, output};
        port->selectPorts(ports, index);
        return port;
    }

    HostDouble host;
    HostDouble component;
    EventSinkDouble sink;
    ServerDouble server;
    long blocksBefore = 0;
};

TEST_F(MidiBridgeTest, OutgoingMessagesBecomeHostEventsByKind)
{
    TInputOutput* port = makePort(0, kDevice, kDevice);
    struct Case {
        QByteArray bytes;
        bool answer;
        std::uint32_t type;
        int channel;
        QByteArray data;
    };
    // For a channel message the status splits into kind and channel: 93 3c 64 becomes a note-on
    // for channel 3 with the data 3c 64. System exclusive loses its F0 but keeps the F7, so five
    // bytes give a length of 4. A type of 0 marks input that must not reach the sink.
    const Case cases[] = {
        {QByteArray::fromHex("933c64"), true, kMPEventNoteOn, 3, QByteArray::fromHex("3c64")},
        {QByteArray::fromHex("8f4000"), true, kMPEventNoteOff, 15, QByteArray::fromHex("4000")},
        {QByteArray::fromHex("a13c10"), true, kMPEventPolyPressure, 1, QByteArray::fromHex("3c10")},
        {QByteArray::fromHex("b00740"), true, kMPEventControlChange, 0, QByteArray::fromHex("0740")},
        {QByteArray::fromHex("c205"), true, kMPEventProgramChange, 2, QByteArray::fromHex("05")},
        {QByteArray::fromHex("d47f"), true, kMPEventChannelPressure, 4, QByteArray::fromHex("7f")},
        {QByteArray::fromHex("e50040"), true, kMPEventPitchBend, 5, QByteArray::fromHex("0040")},
        {QByteArray::fromHex("f07d0102f7"), true, kMPEventSysEx, 0, QByteArray::fromHex("7d0102f7")},
        // Not sent: a lone real-time byte is answered true, anything else false.
        {QByteArray::fromHex("f8"), true, 0, 0, {}},
        {QByteArray::fromHex("fe"), true, 0, 0, {}},
        {QByteArray::fromHex("3c64"), false, 0, 0, {}},
        {QByteArray::fromHex("f2 0000"), false, 0, 0, {}},
        {QByteArray::fromHex("900102030405"), false, 0, 0, {}},
    };
    std::uint64_t sequence = 0;
    for (const Case& c : cases) {
        sink.sent.clear();
        EXPECT_EQ(port->outputData(int(c.bytes.size()), c.bytes.constData()), c.answer) << c.bytes.toHex().constData();
        if (!c.type) {
            EXPECT_TRUE(sink.sent.empty()) << c.bytes.toHex().constData();
            continue;
        }
        // Asserted, not merely expected, because the next line reads the first element.
        ASSERT_EQ(sink.sent.size(), 1u);
        const MPEvent& record = sink.sent[0].record;
        EXPECT_EQ(record.type, c.type);
        EXPECT_EQ(record.port, 1);
        EXPECT_EQ(record.channel, c.channel);
        EXPECT_EQ(record.outgoing, 1u);
        // The first number is taken as it comes; from then on each sent event must be exactly one
        // higher than the one before.
        if (sequence) {
            EXPECT_EQ(record.sequence, sequence + 1);
        }
        sequence = record.sequence;
        if (c.type == kMPEventSysEx) {
            EXPECT_EQ(record.length, 4);
            EXPECT_EQ(sink.sent[0].sysex, c.data);
        } else {
            // Channel messages keep their data inside the record and leave the length at 0; only
            // system exclusive sets it.
            EXPECT_EQ(record.length, 0);
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(record.data.bytes), int(c.data.size())), c.data);
        }
    }

    // A refusal by the sink has to come back as false, even for a well-formed message.
    sink.result = E_FAIL;
    EXPECT_FALSE(port->outputData(3, "\x90\x3c\x64"));
    port->Release();
}

TEST_F(MidiBridgeTest, NothingIsSentWithoutAnOutputPortOrServer)
{
    // The surface exists only among the inputs, so the output selection finds no port number.
    TInputOutput* unlisted = makePort(0, kDevice, kSurface); // no output with that identity
    EXPECT_FALSE(unlisted->outputData(3, "\x90\x3c\x64"));
    // Here the output is listed, but setServer is never called, and that alone stops the sending.
    auto* detached = new TInputOutput(host.unknown(), component.unknown(), &sink, 0);
    const QUuid ports[2] = {kDevice, kDevice};
    detached->selectPorts(ports, 0);
    EXPECT_FALSE(detached->outputData(3, "\x90\x3c\x64"));
    EXPECT_TRUE(sink.sent.empty());
    unlisted->Release();
    detached->Release();
}

TEST_F(MidiBridgeTest, PortReportsFollowTheSelections)
{
    TInputOutput* remote = makePort(1, kSurface, kDevice);
    ASSERT_EQ(host.reports.size(), 2);
    // Output first, then input; the remote port reports with code 0 and its name.
    EXPECT_EQ(host.reports[0].code, kMPPortConnected);
    EXPECT_EQ(host.reports[0].port, kDevice);
    EXPECT_EQ(host.reports[0].name, "- Remote");
    EXPECT_EQ(host.reports[0].portCode, 0);
    EXPECT_EQ(host.reports[1].port, kSurface);
    EXPECT_EQ(host.lastClassId, QUuid::fromString(QStringLiteral("{9EC8465B-98BD-4699-B4CE-798E37B39BBA}")));
    EXPECT_EQ(host.lastComponent, component.unknown());
    EXPECT_EQ(remote->portNumber(TInputOutput::kInput), 2);

    struct Step {
        QUuid output;
        QList<int> codes;
    };
    // The steps run on one port object, so each starts from the selection before it. The input
    // stays the same throughout and must not be reported again, which leaves at most the output's
    // code in the list.
    const Step steps[] = {
        {kDevice, {}},                      // the same port again
        {kOther, {kMPPortChanged}},          // another listed port while connected
        {kSurface, {kMPPortDisconnected}},   // not among the host's outputs
        {kOther, {kMPPortConnected}},        // listed again
    };
    for (const Step& step : steps) {
        host.reports.clear();
        const QUuid ports[2] = {kSurface, step.output};
        remote->selectPorts(ports, 1);
        QList<int> codes;
        for (const PortReport& report : host.reports)
            codes.append(report.code);
        EXPECT_EQ(codes, step.codes) << step.output.toString().toStdString();
    }

    host.reports.clear();
    // Releasing reports both connected ports gone, output first as before. The output is the one
    // chosen by the last step.
    remote->Release();
    ASSERT_EQ(host.reports.size(), 2);
    EXPECT_EQ(host.reports[0].code, kMPPortDisconnected);
    EXPECT_EQ(host.reports[0].port, kOther);
    EXPECT_EQ(host.reports[1].port, kSurface);
    // With the port object gone, neither a host reference nor a block from the port lists may
    // remain.
    EXPECT_EQ(host.refs, 0);
    EXPECT_EQ(coTaskMemLiveBlocks(), blocksBefore);
}

TEST_F(MidiBridgeTest, TheMainPortReportsWithoutANameAndConnectsOnlyWhenTheHostAgrees)
{
    // Refused from the start, so both reports are made but neither port counts as connected.
    host.acceptReports = false;
    TInputOutput* main = makePort(0, kDevice, kDevice);
    ASSERT_EQ(host.reports.size(), 2);
    EXPECT_FALSE(host.reports[0].nameGiven);
    // The main port, index 0, passes no name and the code -1, where the remote port passes a name
    // and 0.
    EXPECT_EQ(host.reports[0].portCode, -1);
    host.reports.clear();
    host.acceptReports = true;
    const QUuid ports[2] = {kDevice, kDevice};
    // The selection has not changed. A connected port would stay silent here, as the previous test
    // shows, so the two new reports prove that the refusal was remembered.
    main->selectPorts(ports, 0);
    EXPECT_EQ(host.reports.size(), 2); // still not connected, so connected now
    main->Release();
}

TEST_F(MidiBridgeTest, PortListsGiveIdentitiesAndTexts)
{
    TInputOutput* port = makePort(0, kDevice, kDevice);
    EXPECT_EQ(port->numberOfPlugs(false), 2);
    // A port's text is its number and name joined by a semicolon, and its identity is the key.
    EXPECT_EQ(port->plugs(true).value(kOther), "3;Other Out");
    EXPECT_EQ(port->portName(kSurface), "2;Surface In");
    // This identity is in both lists; the input's text is the one returned.
    EXPECT_EQ(port->portName(kDevice), "1;Device In");
    EXPECT_EQ(port->portName(QUuid::createUuid()), "<unknown port name>");
    EXPECT_EQ(port->portIdentity("3;Other Out", true), kOther);
    // The direction matters: the same text gives a null identity when looked up among the inputs.
    EXPECT_TRUE(port->portIdentity("3;Other Out", false).isNull());

    host.outputs.clear();
    port->refreshPorts();
    EXPECT_EQ(port->numberOfPlugs(true), 0);
    // The input is still listed, yet its number is 0 after a refresh until ports are selected
    // again. The selected identity itself is kept.
    EXPECT_EQ(port->portNumber(TInputOutput::kInput), 0);
    EXPECT_EQ(port->selectedPort(TInputOutput::kOutput), kDevice);
    // Index 2 is neither input nor output and answers with a null identity.
    EXPECT_TRUE(port->selectedPort(2).isNull());
    port->Release();
    EXPECT_EQ(coTaskMemLiveBlocks(), blocksBefore);
}

TEST_F(MidiBridgeTest, WithoutHostInterfacesTheListsStayEmptyAndNothingIsReported)
{
    // Both interfaces are withdrawn before the port object is made. It must then work with empty
    // lists, find no port number and send no reports.
    host.withPortList = false;
    host.withConnection = false;
    TInputOutput* port = makePort(0, kDevice, kDevice);
    EXPECT_EQ(port->numberOfPlugs(false), 0);
    EXPECT_TRUE(host.reports.isEmpty());
    EXPECT_EQ(port->portNumber(TInputOutput::kInput), 0);
    port->Release();
}

// Adds an event filter that feeds the server double. Tests attach port objects, queue events in
// the source and let the filter fetch them.
class EventFilterTest : public MidiBridgeTest {
protected:
    void SetUp() override
    {
        MidiBridgeTest::SetUp();
        filter = new CompIMPEventFilter(nullptr);
        filter->setServer(&server);
    }
    void TearDown() override
    {
        // The filter goes first because it was given the port objects and must not use them while
        // they are released. Only then are the blocks compared, so events still queued in the
        // filter are included in the check.
        filter->Release();
        for (TInputOutput* port : ports)
            port->Release();
        EXPECT_EQ(coTaskMemLiveBlocks(), blocksBefore);
        MidiBridgeTest::TearDown();
    }
    void attach(std::vector<TInputOutput*> attached)
    {
        // Takes over the port objects for TearDown to release. A second call in one test would
        // lose the earlier ones.
        ports = std::move(attached);
        // The count is set before the single ports, and the filter is enabled last, when all of
        // them are in place.
        filter->setPortCount(int(ports.size()));
        for (std::size_t i = 0; i < ports.size(); ++i)
            filter->setPort(int(i), ports[i]);
        filter->setEnabled(true);
    }
    void filterAll() { EXPECT_EQ(filter->FilterEvents(&source, context.bytes), S_OK); }

    CompIMPEventFilter* filter = nullptr;
    std::vector<TInputOutput*> ports;
    EventSourceDouble source;
    FilterContext context;
};

TEST_F(EventFilterTest, ChannelEventsReachOnlyTheRemotePortAsMessagesOfTheirKind)
{
    // Both port objects listen to input 2, so only the remote flag decides which of them gets
    // channel events.
    TInputOutput* main = makePort(0, kSurface, kDevice);
    TInputOutput* remote = makePort(1, kSurface, kDevice);
    remote->setRemote(true);
    attach({main, remote});
    for (const ChannelEventKind& kind : kChannelEventKinds)
        source.addChannel(kind.type, 2, 9, QByteArray::fromHex("4566"));
    filterAll();
    ASSERT_TRUE(server.waitForReceived(kChannelEventKinds.size()));
    ASSERT_EQ(server.received.size(), kChannelEventKinds.size());
    for (std::size_t i = 0; i < kChannelEventKinds.size(); ++i) {
        const ChannelEventKind& kind = kChannelEventKinds[i];
        const ServerDouble::Received& got = server.received[i];
        EXPECT_EQ(got.port, 1);
        // The expected message is the kind's status with channel 9, then 45 66, cut to the kind's
        // length. A kind of two bytes keeps the status and 45 only.
        EXPECT_EQ(got.bytes, QByteArray::fromHex("4566").prepend(char(kind.status | 9)).left(kind.length));
        EXPECT_FALSE(got.sysex);
        EXPECT_TRUE(got.shortMessage);
    }
}

TEST_F(EventFilterTest, SystemExclusiveReachesEveryPortOfItsInputAndUnusedPortsAreFreedAtOnce)
{
    TInputOutput* main = makePort(0, kSurface, kDevice);
    TInputOutput* remote = makePort(1, kSurface, kDevice);
    remote->setRemote(true);
    attach({main, remote});
    source.addSysEx(2, QByteArray::fromHex("7d1020f7"));
    // Its block has to be freed by the filter, as nothing will deliver it; the block count in
    // TearDown would show a leak.
    source.addSysEx(1, QByteArray::fromHex("7d1121f7")); // no port object uses input 1
    // No port object uses input 7, so this event must not reach the server either.
    source.addChannel(kMPEventNoteOn, 7, 0, QByteArray::fromHex("3c64"));
    filterAll();
    ASSERT_TRUE(server.waitForReceived(2));
    // Two messages in all: one system exclusive event delivered once per port object, index 0
    // before index 1.
    ASSERT_EQ(server.received.size(), 2u);
    EXPECT_EQ(server.received[0].port, 0);
    EXPECT_EQ(server.received[1].port, 1);
    for (const ServerDouble::Received& got : server.received) {
        EXPECT_EQ(got.bytes, QByteArray::fromHex("7d1020f7"));
        EXPECT_TRUE(got.sysex);
        EXPECT_FALSE(got.shortMessage);
    }
}

TEST_F(EventFilterTest, AFullRingDropsTheNewestAndDisablingFreesWhatWaits)
{
    attach({makePort(0, kDevice, kDevice)});
    // Taken after the port objects exist, because their port lists hold blocks of their own.
    const long listBlocks = coTaskMemLiveBlocks();
    // While the memory lock is held the pusher cannot deliver, so everything stays queued.
    server.MAPI_lock(true);
    // One event more than the ring holds. The surplus one is freed straight away, so the live
    // blocks grow by the capacity and not by one more.
    for (int i = 0; i < CompIMPEventFilter::kBufferCapacity + 1; ++i)
        source.addSysEx(1, QByteArray::fromHex("7d01f7"));
    filterAll();
    EXPECT_EQ(filter->queuedEvents(), CompIMPEventFilter::kBufferCapacity);
    EXPECT_EQ(coTaskMemLiveBlocks(), listBlocks + CompIMPEventFilter::kBufferCapacity);
    filter->setEnabled(false);
    EXPECT_EQ(filter->queuedEvents(), 0);
    EXPECT_EQ(coTaskMemLiveBlocks(), listBlocks);
    server.MAPI_lock(false);
    // With the lock given back, a drain still delivers nothing, so disabling has emptied the ring
    // and not merely held it up.
    filter->drainEvents();
    EXPECT_TRUE(server.received.empty());
}

TEST_F(EventFilterTest, NothingIsTakenWithoutServerMidiClassOrWhileDisabled)
{
    attach({makePort(0, kDevice, kDevice)});
    source.addSysEx(1, QByteArray::fromHex("7d01f7"));
    FilterContext noMidi;
    // The call succeeds without the expected value at offset 24, but the event must stay in the
    // source.
    noMidi.bytes[24] = 0x20;
    EXPECT_EQ(filter->FilterEvents(&source, noMidi.bytes), S_OK);
    EXPECT_EQ(filter->FilterEvents(nullptr, context.bytes), S_OK);
    filter->setEnabled(false);
    filterAll();
    // One event has survived the call without MIDI, the call without a source and the call while
    // disabled.
    EXPECT_EQ(source.queued.size(), 1u);
    filter->setServer(nullptr);
    // The filter is still disabled here and yet answers E_FAIL, so a missing server is noticed
    // before that.
    EXPECT_EQ(filter->FilterEvents(&source, context.bytes), E_FAIL);
    // The source does not free what it still holds, so the test does it here to keep the block
    // count in TearDown even. freeEvent also empties the record it is given, though only this copy
    // of it.
    MPEvent left = source.queued.front();
    MPEventBuffer::freeEvent(&left);
    EXPECT_EQ(left.type, kMPEventEmpty);
    EXPECT_EQ(left.data.sysex, nullptr);
}

TEST_F(EventFilterTest, EveryEventQueuedWhileThePusherDrainsIsDelivered)
{
    attach({makePort(0, kDevice, kDevice)});
    constexpr int kCalls = 300;
    constexpr int kPerCall = 3;
    // Many short calls let new events arrive while the pusher is at work or about to wait, when a
    // wake-up could be missed. All 900 messages must come, and the exact count rules out doubles.
    for (int call = 0; call < kCalls; ++call) {
        for (int i = 0; i < kPerCall; ++i)
            source.addSysEx(1, QByteArray::fromHex("7d01f7"));
        filterAll();
    }
    EXPECT_TRUE(server.waitForReceived(kCalls * kPerCall));
    EXPECT_EQ(server.received.size(), std::size_t(kCalls * kPerCall));
}

TEST_F(EventFilterTest, FilterInfoAndEventClasses)
{
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(filter->GetFilterInfo(&a, &b, &c), S_OK);
    EXPECT_EQ(std::tie(a, b, c), std::make_tuple(2, 2, 7));
    // Masks 1, 4 and 7 lie within the 7 reported above; 8 lies outside it and 0 names no class.
    for (const auto& [mask, result] : {std::pair{1, S_OK}, {4, S_OK}, {7, S_OK}, {8, E_FAIL}, {0, E_FAIL}})
        EXPECT_EQ(filter->SupportsEventClasses(mask), result) << mask;
}

TEST(EventBuffer, KeepsOrderAcrossTheWrapAndHasAtLeastSixteenRecords)
{
    // A requested size below the minimum is raised, so asking for 4 gives 16.
    MPEventBuffer ring(4);
    EXPECT_EQ(ring.capacity(), 16);
    MPEvent record{};
    record.type = kMPEventNoteOn;
    // Thirty records pass through sixteen places, ten at a time, so the positions have to wrap
    // although the ring never fills. The port number carries round and index, such as 203 for the
    // fourth record of the third round, and shows any change of order.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 10; ++i) {
            record.port = round * 100 + i;
            EXPECT_TRUE(ring.push(record));
        }
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(ring.pop(&record));
            EXPECT_EQ(record.port, round * 100 + i);
        }
    }
    EXPECT_FALSE(ring.pop(&record));
    // A failed pop still writes to the caller's record and marks it empty, so the last event
    // cannot be mistaken for a new one.
    EXPECT_EQ(record.type, kMPEventEmpty);
}

} // namespace
