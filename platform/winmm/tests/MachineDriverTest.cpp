#include "winmm/MmSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// CI machines have no ALSA sequencer: the machine's driver must list nothing, refuse to open,
// and neither hang nor throw.
TEST(MachineDriver, WithoutSequencerListsNoDevices)
{
    if (::access("/dev/snd/seq", F_OK) == 0)
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    EXPECT_EQ(midiInGetNumDevs(), 0u);
    EXPECT_EQ(midiOutGetNumDevs(), 0u);
    MIDIINCAPSW caps{};
    EXPECT_NE(midiInGetDevCapsW(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    HMIDIIN input = nullptr;
    EXPECT_NE(midiInOpen(&input, 0, 0, 0, CALLBACK_FUNCTION), MMSYSERR_NOERROR);
    EXPECT_EQ(input, nullptr);
    HMIDIOUT output = nullptr;
    EXPECT_NE(midiOutOpen(&output, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    EXPECT_EQ(output, nullptr);
}

} // namespace
