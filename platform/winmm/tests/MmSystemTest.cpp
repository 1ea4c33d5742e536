/*
 * Drives the winmm MIDI calls against a scripted driver, so devices, incoming bytes and failures
 * come from the test and not from the machine. The calls take no driver argument, so each test
 * constructs its driver and adds devices before the first call. Input travels from injectLong
 * through queued headers to the record callback, which logs it into a vector of the test's own.
 */
#include "winmm/ScriptedMidiDriver.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using winmm::ScriptedMidiDriver;

TEST(MmSystem, CapabilitiesCarryTheNameTruncatedOrFail)
{
    ScriptedMidiDriver driver;
    driver.addInput(u"A name that is longer than thirty-one characters");
    // A device without a name still counts, so there are two inputs, but asking for its
    // capabilities fails. Index 2 below is one past the end.
    driver.addInput(std::nullopt);
    driver.addOutput(u"Out");
    ASSERT_EQ(midiInGetNumDevs(), 2u);
    MIDIINCAPSW in{};
    ASSERT_EQ(midiInGetDevCapsW(0, &in, sizeof in), MMSYSERR_NOERROR);
    // These are 31 characters; the terminator takes the last place of the 32-unit name field.
    EXPECT_EQ(std::u16string(in.szPname), u"A name that is longer than thir");
    EXPECT_NE(midiInGetDevCapsW(1, &in, sizeof in), MMSYSERR_NOERROR);
    EXPECT_NE(midiInGetDevCapsW(2, &in, sizeof in), MMSYSERR_NOERROR);
    MIDIOUTCAPSW out{};
    ASSERT_EQ(midiOutGetDevCapsW(0, &out, sizeof out), MMSYSERR_NOERROR);
    EXPECT_EQ(std::u16string(out.szPname), u"Out");
}

struct Returned {
    MIDIHDR* header;
    DWORD recorded;
};

// The instance value is the address of the test's vector, which must outlive the open handle. The
// byte count is copied at once because a header can be queued again and its count overwritten, as
// happens to headers[0] below.
void record(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    auto* returned = reinterpret_cast<std::vector<Returned>*>(instance);
    if (message == MIM_LONGDATA) {
        auto* header = reinterpret_cast<MIDIHDR*>(param1);
        returned->push_back({header, header->dwBytesRecorded});
    }
}

TEST(MmSystem, LongInputFillsQueuedBuffersInOrderAndResetReturnsTheRest)
{
    ScriptedMidiDriver driver;
    driver.addInput(u"In");
    std::vector<Returned> returned;
    HMIDIIN handle = nullptr;
    ASSERT_EQ(midiInOpen(&handle, 0, reinterpret_cast<DWORD_PTR>(&record), reinterpret_cast<DWORD_PTR>(&returned),
                         CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    // Four buffers of 4 bytes: the 10-byte message below fills two, puts 2 bytes in the third and
    // leaves the fourth waiting.
    std::array<std::array<char, 4>, 4> buffers{};
    std::array<MIDIHDR, 4> headers{};
    for (std::size_t i = 0; i < headers.size(); ++i) {
        headers[i].lpData = buffers[i].data();
        headers[i].dwBufferLength = 4;
        // An unprepared buffer is refused.
        EXPECT_EQ(midiInAddBuffer(handle, &headers[i], sizeof(MIDIHDR)), MIDIERR_UNPREPARED);
        ASSERT_EQ(midiInPrepareHeader(handle, &headers[i], sizeof(MIDIHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(midiInAddBuffer(handle, &headers[i], sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    }
    // Nothing is taken before the input is started.
    driver.injectLong(0, {0xF0, 0x01, 0xF7});
    // The early bytes are dropped, not kept for later: 3 + 10 bytes would need all four buffers,
    // while only three come back after the start.
    EXPECT_TRUE(returned.empty());
    ASSERT_EQ(midiInStart(handle), MMSYSERR_NOERROR);
    driver.injectLong(0, {0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xF7});
    ASSERT_EQ(returned.size(), 3u);
    EXPECT_EQ(returned[0].header, &headers[0]);
    EXPECT_EQ(returned[2].header, &headers[2]);
    EXPECT_EQ(returned[2].recorded, 2u);
    EXPECT_EQ(std::string(buffers[2].data(), 2), std::string("\x08\xF7"));
    EXPECT_TRUE(midiHeaderFlags(&headers[0]) & MHDR_DONE);
    // headers[3] is still queued, so it can be neither unprepared nor left behind by closing the
    // handle.
    EXPECT_EQ(midiInUnprepareHeader(handle, &headers[3], sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
    EXPECT_EQ(midiInClose(handle), MIDIERR_STILLPLAYING);
    // A buffer added again queues behind the one still waiting, and only once.
    ASSERT_EQ(midiInAddBuffer(handle, &headers[0], sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInAddBuffer(handle, &headers[0], sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);

    ASSERT_EQ(midiInReset(handle), MMSYSERR_NOERROR);
    ASSERT_EQ(returned.size(), 5u);
    // The reset returns waiting buffers in queue order with nothing recorded; headers[0] held 4
    // bytes the first time and now reports 0.
    EXPECT_EQ(returned[3].header, &headers[3]);
    EXPECT_EQ(returned[3].recorded, 0u);
    EXPECT_EQ(returned[4].header, &headers[0]);
    EXPECT_EQ(returned[4].recorded, 0u);
    // The queue is empty after the reset: new input finds no buffer, and a buffer added then is
    // the first one filled.
    ASSERT_EQ(midiInStart(handle), MMSYSERR_NOERROR);
    driver.injectLong(0, {0xF0, 0xF7});
    EXPECT_EQ(returned.size(), 5u);
    // The header is still prepared from the first loop, so it can be queued again as it is.
    ASSERT_EQ(midiInAddBuffer(handle, &headers[1], sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    driver.injectLong(0, {0xF0, 0xF7});
    ASSERT_EQ(returned.size(), 6u);
    EXPECT_EQ(returned[5].header, &headers[1]);
    EXPECT_EQ(returned[5].recorded, 2u);
    // Unpreparing needs the open handle, so it comes before the close.
    for (MIDIHDR& header : headers)
        EXPECT_EQ(midiInUnprepareHeader(handle, &header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInClose(handle), MMSYSERR_NOERROR);
    EXPECT_FALSE(driver.inputOpen(0));
}

TEST(MmSystem, InjectedFailureFailsTheCallOnce)
{
    ScriptedMidiDriver driver;
    driver.addOutput(u"Out");
    // Without a count the failure applies to one call, so the second open succeeds.
    driver.failCall(winmm::MidiCall::OutOpen, MMSYSERR_NOMEM);
    HMIDIOUT handle = nullptr;
    EXPECT_EQ(midiOutOpen(&handle, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOMEM);
    EXPECT_EQ(handle, nullptr);
    ASSERT_EQ(midiOutOpen(&handle, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    // The bytes are packed lowest first: 90, then 3C, then 40.
    EXPECT_EQ(midiOutShortMsg(handle, 0x00403C90), MMSYSERR_NOERROR);
    ASSERT_EQ(driver.sent(0).size(), 1u);
    EXPECT_EQ(driver.sent(0)[0].packed, 0x00403C90u);
    EXPECT_EQ(midiOutClose(handle), MMSYSERR_NOERROR);
}

TEST(MmSystem, InjectedFailuresLastTheirTimesAndEveryCallCounts)
{
    ScriptedMidiDriver driver;
    driver.addOutput(u"Out");
    HMIDIOUT handle = nullptr;
    ASSERT_EQ(midiOutOpen(&handle, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    using winmm::MidiCall;
    // Two calls armed at once, one of them armed again with no failures left to give.
    driver.failCall(MidiCall::OutShortMsg, MMSYSERR_NOMEM, 2);
    driver.failCall(MidiCall::OutReset, MMSYSERR_ERROR, 3);
    // A count of 0 replaces the 3 failures armed before it, so no reset in the table fails.
    driver.failCall(MidiCall::OutReset, MMSYSERR_ERROR, 0);
    const struct {
        MMRESULT shortMessage;
        MMRESULT reset;
    } expected[] = {
        {MMSYSERR_NOMEM, MMSYSERR_NOERROR},
        {MMSYSERR_NOMEM, MMSYSERR_NOERROR},
        {MMSYSERR_NOERROR, MMSYSERR_NOERROR},
    };
    for (const auto& call : expected) {
        EXPECT_EQ(midiOutShortMsg(handle, 0x00403C90), call.shortMessage);
        EXPECT_EQ(midiOutReset(handle), call.reset);
    }
    // Armed again after its failures ran out.
    driver.failCall(MidiCall::OutShortMsg, MMSYSERR_ERROR);
    EXPECT_EQ(midiOutShortMsg(handle, 0x00403C90), MMSYSERR_ERROR);
    EXPECT_EQ(midiOutShortMsg(handle, 0x00403C90), MMSYSERR_NOERROR);
    // Failed calls count too: 3 rounds and 2 calls after them make 5. Three of those failed, so
    // only 2 messages reached the output.
    EXPECT_EQ(driver.callCount(MidiCall::OutShortMsg), 5);
    EXPECT_EQ(driver.callCount(MidiCall::OutReset), 3);
    EXPECT_EQ(driver.sent(0).size(), 2u);
    EXPECT_EQ(midiOutClose(handle), MMSYSERR_NOERROR);
}

} // namespace
