/*
 * Runs TWinMIDI against a scripted driver that stands in for the Windows multimedia calls, so that
 * failures, slow output and full queues can be produced at will. The fixture lists the devices,
 * and each test opens ports, then either sends and looks at what the driver received, or injects
 * input and waits for the observer. Input reaches the observer on the pusher thread, which is why
 * those tests wait for a number of deliveries before they compare. Port numbers start at 1 and
 * driver device numbers at 0, so port 3 is device 2.
 */
#include "TransportDoubles.h"

#include "transport/MIDIPortAccessor.h"
#include "transport/MIDITransportInstance.h"
#include "transport/TWinMIDI.h"

#include "winmm/ScriptedMidiDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>

namespace winmm {
// Names the failing call in test output instead of its bytes.
inline void PrintTo(MidiCall call, std::ostream* os)
{
    *os << "call " << int(call);
}
} // namespace winmm

namespace {

using winmm::MidiCall;
using winmm::ScriptedMidiDriver;

// Records deliveries and lets the test wait for a number of them; it can hold the pusher thread
// inside its first delivery until released.
class WaitingObserver : public TMIDIReaderRefConInterface {
public:
    int read(int length, const void* data, bool sysexFlag, bool shortMessage) override
    {
        std::unique_lock lock(mutex_);
        // Recorded before the wait below, so waitFor() can see a delivery whose read() is still
        // being held.
        deliveries_.push_back({QByteArray(static_cast<const char*>(data), length), sysexFlag, shortMessage});
        changed_.notify_all();
        // Waiting releases the mutex, so the test thread can still read the list and call hold().
        // When nothing is held this returns at once.
        changed_.wait(lock, [this] { return !holding_; });
        return length;
    }

    // Fails instead of hanging if the pusher never delivers; the limit is far above any real run.
    std::vector<Delivery> waitFor(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        const bool arrived = changed_.wait_for(lock, std::chrono::seconds(60), [&] { return deliveries_.size() >= count; });
        // Only an EXPECT: after a timeout the caller gets a shorter list and must check its size
        // before indexing.
        EXPECT_TRUE(arrived) << "only " << deliveries_.size() << " of " << count << " deliveries";
        // A copy made under the lock. It may hold more than `count` deliveries if more have
        // arrived meanwhile.
        return deliveries_;
    }

    // To catch a delivery, call it with true before the input is injected; false wakes the blocked
    // read().
    void hold(bool holding)
    {
        std::lock_guard lock(mutex_);
        holding_ = holding;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Delivery> deliveries_;
    bool holding_ = false;
};

// Makes a message of `size` bytes including F0 and F7: sysex(4) is F0 11 11 F7. The size must be
// at least 2 for both to fit.
std::vector<BYTE> sysex(std::size_t size, BYTE fill = 0x11)
{
    std::vector<BYTE> message(size, fill);
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

QByteArray toBytes(const std::vector<BYTE>& message)
{
    return QByteArray(reinterpret_cast<const char*>(message.data()), qsizetype(message.size()));
}

class TWinMIDITest : public ::testing::Test {
protected:
    TWinMIDITest()
    {
        driver.addInput(u"Synth");
        // A device without a name gets no port but keeps its number: Keys stays port 3, and the
        // count of inputs is 2.
        driver.addInput(std::nullopt);
        driver.addInput(u"Keys");
        driver.addOutput(u"Synth");
        accessor = MIDIPortAccessor("vela-tests", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // Runs after the test body's locals are gone, so a transport made there is destroyed before
    // the accessor is released.
    ~TWinMIDITest() override { accessor->Release(); }

    // The wait holds the longest time to wait for a free output buffer and a function called at
    // each pause, which may be empty.
    std::unique_ptr<TWinMIDI> transport(TWinMIDI::OutputWait wait = TWinMIDI::defaultOutputWait())
    {
        return std::make_unique<TWinMIDI>(accessor, std::move(wait));
    }

    ScriptedMidiDriver driver;
    IMIDIPortAccessor* accessor = nullptr;
};

TEST_F(TWinMIDITest, PortsAreTheNamedDevicesWithTheirNumbers)
{
    TMIDITransport& instance = MIDITransportInstance(accessor);
    EXPECT_EQ(instance.numberOfInputs(), 2);
    EXPECT_EQ(instance.numberOfOutputs(), 1);
    const QUuid keys = instance.getInpPortDescriptor(3);
    EXPECT_EQ(accessor->portName(keys), "3;Keys<[Inp]>");
    EXPECT_TRUE(instance.getInpPortDescriptor(2).isNull());
    EXPECT_EQ(accessor->portName(instance.getOutPortDescriptor(1)), "1;Synth<[Out]>");
    EXPECT_EQ(instance.friendlyName(keys), "Keys");
    // Zero shows that the test held the only reference.
    EXPECT_EQ(instance.Release(), 0u);
}

TEST_F(TWinMIDITest, OpenAndClose)
{
    auto midi = transport();
    ASSERT_TRUE(midi->ready());
    // Port 0 with no input open answers null and does not reach the driver.
    EXPECT_EQ(midi->openInput(0), nullptr);
    EXPECT_EQ(driver.callCount(MidiCall::InOpen), 0);
    void* input = midi->openInput(1);
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(driver.inputOpen(0));
    EXPECT_EQ(driver.callCount(MidiCall::InAddBuffer), TWinMIDI::kInputBuffers);
    EXPECT_EQ(driver.callCount(MidiCall::InStart), 1);
    // With an input open, port 0 answers the current handle and leaves the port as it is.
    EXPECT_EQ(midi->openInput(0), input);

    // Another port: the first one is closed.
    ASSERT_NE(midi->openInput(3), nullptr);
    EXPECT_FALSE(driver.inputOpen(0));
    EXPECT_TRUE(driver.inputOpen(2));
    EXPECT_EQ(midi->closeInput(), 0);
    // The second close finds nothing open, which is what -1 reports.
    EXPECT_EQ(midi->closeInput(), -1);
    EXPECT_FALSE(driver.inputOpen(2));

    EXPECT_EQ(midi->openOutput(0), nullptr);
    EXPECT_NE(midi->openOutput(1), nullptr);
    EXPECT_EQ(midi->closeOutput(), 0);
    EXPECT_EQ(midi->closeOutput(), -1);
    EXPECT_FALSE(midi->outputData(3, "\x90\x3C\x40"));
}

class TWinMIDIFailedOpen : public TWinMIDITest, public ::testing::WithParamInterface<MidiCall> {};

TEST_P(TWinMIDIFailedOpen, LeavesInputClosedAndCanBeRetried)
{
    auto midi = transport();
    // Fails one call only, so the second openInput() below goes through without resetting the
    // driver.
    driver.failCall(GetParam());
    EXPECT_EQ(midi->openInput(1), nullptr);
    EXPECT_FALSE(driver.inputOpen(0));
    // A failed open must leave nothing behind to close, at whichever step it stopped.
    EXPECT_EQ(midi->closeInput(), -1);
    EXPECT_NE(midi->openInput(1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Calls, TWinMIDIFailedOpen,
                         ::testing::Values(MidiCall::InOpen, MidiCall::InPrepareHeader, MidiCall::InAddBuffer, MidiCall::InStart),
                         [](const auto& info) {
                             switch (info.param) {
                             case MidiCall::InOpen: return "Open";
                             case MidiCall::InPrepareHeader: return "PrepareHeader";
                             case MidiCall::InAddBuffer: return "AddBuffer";
                             // Stands for InStart, the fourth value. A call added to the list
                             // needs its own case, or two tests would share the name Start.
                             default: return "Start";
                             }
                         });

struct OutputCase {
    const char* name;
    std::vector<BYTE> message;
    bool accepted;
    // What the driver should have received: whether it was a long message, the packed word of a
    // short one, the bytes of a long one. Empty when the message is refused.
    std::vector<ScriptedMidiDriver::Sent> sent;
    friend void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }
};

// Up to three bytes go out packed with the status in the lowest byte: 90 3C 64 becomes 0x00643C90.
// From four bytes on the message is long, whatever its status, up to kBufferSize bytes; one byte
// more is refused and nothing is sent.
const OutputCase kOutputCases[] = {
    {"NoteOnIsShort", {0x90, 0x3C, 0x64}, true, {{false, 0x00643C90, {}}}},
    {"ProgramChangeIsShort", {0xC5, 0x07}, true, {{false, 0x000007C5, {}}}},
    {"FourByteSysExIsLong", {0xF0, 0x01, 0x02, 0xF7}, true, {{true, 0, {0xF0, 0x01, 0x02, 0xF7}}}},
    {"FiveByteChannelMessageIsLong", {0x90, 0x3C, 0x64, 0x3E, 0x64}, true, {{true, 0, {0x90, 0x3C, 0x64, 0x3E, 0x64}}}},
    {"FullBufferIsLong", sysex(TWinMIDI::kBufferSize), true, {{true, 0, sysex(TWinMIDI::kBufferSize)}}},
    {"LongerThanABufferIsRefused", sysex(TWinMIDI::kBufferSize + 1), false, {}},
};

class TWinMIDIOutput : public TWinMIDITest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(TWinMIDIOutput, SendsAsShortOrLongMessage)
{
    auto midi = transport();
    ASSERT_NE(midi->openOutput(1), nullptr);
    const OutputCase& c = GetParam();
    EXPECT_EQ(midi->outputData(int(c.message.size()), c.message.data()), c.accepted);
    const auto sent = driver.sent(0);
    // Guards the indexing below; for a refused message both lists are empty.
    ASSERT_EQ(sent.size(), c.sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].isLong, c.sent[i].isLong);
        EXPECT_EQ(sent[i].packed, c.sent[i].packed);
        EXPECT_EQ(sent[i].bytes, c.sent[i].bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, TWinMIDIOutput, ::testing::ValuesIn(kOutputCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TWinMIDITest, RefusedSendsReportFailureAndFreeTheirBuffer)
{
    // With no time to wait, a buffer that was not given back shows at once as a failed send.
    auto midi = transport({std::chrono::milliseconds(0), {}});
    ASSERT_NE(midi->openOutput(1), nullptr);
    const std::vector<BYTE> message = sysex(16);
    driver.failCall(MidiCall::OutShortMsg);
    EXPECT_FALSE(midi->outputData(3, "\x90\x3C\x40"));
    driver.failCall(MidiCall::OutPrepareHeader);
    EXPECT_FALSE(midi->outputData(int(message.size()), message.data()));
    // One failure for each buffer, so a send that kept its buffer would use them all up by the end
    // of the loop.
    driver.failCall(MidiCall::OutLongMsg, MMSYSERR_ERROR, TWinMIDI::kOutputBuffers);
    for (int i = 0; i < TWinMIDI::kOutputBuffers; ++i)
        EXPECT_FALSE(midi->outputData(int(message.size()), message.data()));
    // Every buffer is free again: a full set of held messages still goes out.
    driver.holdLongOutput(true);
    for (int i = 0; i < TWinMIDI::kOutputBuffers; ++i)
        EXPECT_TRUE(midi->outputData(int(message.size()), message.data()));
    EXPECT_EQ(driver.queuedOutput(0), std::size_t(TWinMIDI::kOutputBuffers));
}

TEST_F(TWinMIDITest, AllOutputBuffersBusyWaitsForOneOrTimesOut)
{
    int pauses = 0;
    // The hour is never meant to pass: the third pause frees a buffer, so the test does not depend
    // on the clock.
    auto midi = transport({std::chrono::hours(1), [&] {
                               // The driver finishes one message while the sender waits.
                               if (++pauses == 3)
                                   driver.markOutputDone(0);
                           }});
    ASSERT_NE(midi->openOutput(1), nullptr);
    driver.holdLongOutput(true);
    for (int i = 0; i < TWinMIDI::kOutputBuffers; ++i) {
        // Each held message has its own fill byte, which tells it from the one sent after them.
        const std::vector<BYTE> message = sysex(8, BYTE(i));
        ASSERT_TRUE(midi->outputData(int(message.size()), message.data()));
    }
    const std::vector<BYTE> ninth = sysex(8, 0x55);
    EXPECT_TRUE(midi->outputData(int(ninth.size()), ninth.data()));
    // The sender tries again after each pause and stops waiting as soon as a buffer is free.
    EXPECT_EQ(pauses, 3);
    EXPECT_EQ(driver.sent(0).back().bytes, ninth);
    // One message finished and one was added, so the queue is full again.
    EXPECT_EQ(driver.queuedOutput(0), std::size_t(TWinMIDI::kOutputBuffers));

    // A second transport has buffers of its own: it can send a full set while those of the first
    // are still held.
    auto impatient = transport({std::chrono::milliseconds(0), {}});
    ASSERT_NE(impatient->openOutput(1), nullptr);
    for (int i = 0; i < TWinMIDI::kOutputBuffers; ++i)
        ASSERT_TRUE(impatient->outputData(int(ninth.size()), ninth.data()));
    EXPECT_FALSE(impatient->outputData(int(ninth.size()), ninth.data()));
}

TEST_F(TWinMIDITest, InputAcrossSeveralBuffersArrivesAsOneMessage)
{
    auto midi = transport();
    WaitingObserver observer;
    midi->registerMIDIobserver(&observer);
    ASSERT_NE(midi->openInput(1), nullptr);
    // Three buffers: 4096 + 4096 + 1808 bytes, with a channel message after the first part.
    const std::vector<BYTE> dump = sysex(10000, 0x2A);
    driver.injectLong(0, std::vector<BYTE>(dump.begin(), dump.begin() + 5000));
    // Unpacks from the low byte up to 90 3C 40. It arrives while the dump still lacks its F7, so
    // it is delivered first.
    driver.injectShort(0, 0x00403C90);
    driver.injectLong(0, std::vector<BYTE>(dump.begin() + 5000, dump.end()));
    const auto deliveries = observer.waitFor(2);
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0], (Delivery{bytes({0x90, 0x3C, 0x40}), false, true}));
    EXPECT_EQ(deliveries[1], (Delivery{toBytes(dump), true, false}));
    EXPECT_EQ(midi->closeInput(), 0);
}

TEST_F(TWinMIDITest, FullReceiveRingDropsWholeRecordsAndGivesBuffersBack)
{
    auto midi = transport();
    WaitingObserver observer;
    midi->registerMIDIobserver(&observer);
    ASSERT_NE(midi->openInput(1), nullptr);

    // The pusher is held in the first delivery while the ring fills up with short records of
    // 8 bytes; then every input buffer arrives while there is no room for its record.
    observer.hold(true);
    driver.injectShort(0, 0x00403C90);
    // Waits until the pusher is stuck in read(); from here on nothing is taken out of the ring.
    observer.waitFor(1);
    const long records = TWinMIDI::kRingSize / 8;
    // A hundred more than fit, so the last ones must be dropped whole.
    for (long i = 0; i < records + 100; ++i)
        driver.injectShort(0, 0x00403C90);
    for (int i = 0; i < TWinMIDI::kInputBuffers; ++i)
        driver.injectLong(0, {0xF0, 0x01, 0xF7});
    observer.hold(false);

    // The ring's full load plus the record the pusher had already taken out before it was held.
    const auto drained = observer.waitFor(std::size_t(records) + 1);
    EXPECT_EQ(drained.size(), std::size_t(records) + 1);
    // Every delivery must be an intact note: a half-written record would show here as wrong bytes,
    // and a SysEx as a wrong flag.
    for (const Delivery& delivery : drained)
        ASSERT_EQ(delivery, (Delivery{bytes({0x90, 0x3C, 0x40}), false, true}));

    // Once a later record is through, the pass that gave the buffers back has ended.
    driver.injectShort(0, 0x00413C90);
    observer.waitFor(std::size_t(records) + 2);
    // Arrives only if the driver has an input buffer to fill. All of them were used while the ring
    // was full, so this shows that they came back although their messages were lost.
    driver.injectLong(0, {0xF0, 0x02, 0xF7});
    const auto after = observer.waitFor(std::size_t(records) + 3);
    EXPECT_EQ(after.back(), (Delivery{bytes({0xF0, 0x02, 0xF7}), true, false}));
}

} // namespace
