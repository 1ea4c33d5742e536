// A recall through the memory object of both shipped maps, against the simulated device built
// from the same definition files.

#include "RecallDoubles.h"
#include "ShippedDevice.h"

#include "comm/SynthRecallMemory.h"
#include "devicesim/DevicePort.h"
#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "model/IVoiceMemory.h"
#include "utilities/ScriptedPrompt.h"

#include "../../model/tests/FakeMemAPIServer.h"

#include <gtest/gtest.h>

namespace {

// SetUp() asserts that at least this many banks were found, so indexing `banks` with a number
// below kBanks stays in range.
constexpr int kBanks = 4;

// Joins the product's memory object to the simulated device and leaves the recall ready to start.
// The members are destroyed in reverse order, so `logic` goes first, while the timers, the
// servers, the device and the memory it was given still exist.
class ShippedRecall : public ::testing::Test {
protected:
    void SetUp() override
    {
        // After the multi, the device's frames run bank by bank; a bank's headers differ in
        // their last byte alone.
        const QList<devicesim::Frame>& frames = shipped::device().frames;
        // Frame 0 is the multi, so the banks begin at frame 1.
        for (int i = 1; i < frames.size(); ++i) {
            // A change in the header, its last byte aside, opens a new entry with a count of 0,
            // and the increment below counts its first voice. If frames 1 and 2 share a header
            // start and frame 3 does not, the entries are {1, 2} and {3, 1}.
            if (banks.isEmpty() || frames[i].header.chopped(1) != frames[banks.last().first].header.chopped(1))
                banks.append({i, 0});
            ++banks.last().second;
        }
        ASSERT_GE(banks.size(), kBanks);
        ASSERT_NE(memory.multiMap(), nullptr);
        ASSERT_NE(memory.voiceMap(), nullptr);
        memory.multiMap()->setOutPort(&port, 0);
        memory.voiceMap()->setOutPort(&port, 0);
        shipped::selectExistingVoices(device);
        device.setSink([this](const QByteArray& m) {
            servers.MAPI_lock();
            // receiveSysEx() gets the message without its first byte, hence the pointer moved by
            // one and the size less one.
            memory.receiveSysEx(reinterpret_cast<const uchar*>(m.constData()) + 1, static_cast<int>(m.size()) - 1, true);
            servers.MAPI_unlock();
        });
        servers.memory = &recallMemory;
        logic.setTimerFactory(timers.factory());
        logic.createFeatures(&recallMemory);
    }

    void run() { runRecallToEnd(logic, timers, [this] { settleRecall(device, false); }); }

    QByteArray deviceVoice(int bank, int voice) const
    {
        // Joins the data of the voice's blocks in frame order, which gives one run of bytes to
        // compare with editorVoice().
        QByteArray out;
        const QList<devicesim::Frame> frames = device.memory();
        for (const devicesim::Block& b : frames[banks[bank].first + voice].blocks)
            out += b.data;
        return out;
    }
    QByteArray editorVoice(int bank, int voice)
    {
        // The bytes are copied into the result. A voice without stored data gives an empty array
        // instead of a null pointer.
        int size = 0;
        const unsigned char* stored = memory.voiceMap()->voiceMemory()->getVoiceData(bank, static_cast<short>(voice), &size);
        return stored ? QByteArray(reinterpret_cast<const char*>(stored), size) : QByteArray();
    }

    NS_Utilities::ScriptedPrompt prompt;
    FakeMemAPIServer server;
    CMapReaderFactory readers;
    CSynthMemory memory{&server, &readers};
    SynthRecallMemory recallMemory{&memory};
    devicesim::SimulatedDevice device{shipped::device()};
    devicesim::DevicePort port{device};
    VirtualTimers timers;
    RecallServerDouble servers;
    RecordingSink sink;
    RecallLogic logic;
    QList<QPair<int, int>> banks; // first frame and voice count of each bank
};

} // namespace

TEST_F(ShippedRecall, DownloadOfAllFillsTheMultiAndEveryUserBank)
{
    ASSERT_TRUE(logic.start(0, &servers, false, &sink, 20));
    run();

    EXPECT_FALSE(logic.isRunning());
    EXPECT_EQ(sink.texts(), QStringList({"Downloading Multi", "Downloading Normal User 1", "Downloading Normal User 2",
                                         "Downloading Normal User 3", "Downloading Drum User", "Completed download of All"}));
    for (const devicesim::Block& b : shipped::device().frames[0].blocks)
        EXPECT_EQ(shipped::blockBytes(memory.multiMap(), b.address), device.blockData(b.address)) << b.address.toHex().constData();
    // The first and the last voice stand for the bank; a start or count that is off by one would
    // show at one of these ends.
    for (int bank = 0; bank < kBanks; ++bank)
        for (int voice : {0, banks[bank].second - 1})
            EXPECT_EQ(editorVoice(bank, voice), deviceVoice(bank, voice)) << bank << " " << voice;
    EXPECT_EQ(servers.facade.completions, QStringList{"0 1 0"});
    EXPECT_TRUE(device.refused().isEmpty());
}

TEST_F(ShippedRecall, UploadOfAllSendsTheMultiAndTheBanksAsOneTransfer)
{
    // Writes a pattern straight into the editor's voice memory before the upload, different for
    // neighbouring banks. The mask keeps each value within seven bits, as MIDI data bytes must be:
    // byte 30 of voice 0 in bank 2 is 150 + 2 = 152, stored as 24.
    for (int bank = 0; bank < kBanks; ++bank)
        for (int voice : {0, banks[bank].second - 1}) {
            int size = 0;
            unsigned char* stored = memory.voiceMap()->voiceMemory()->getVoiceData(bank, static_cast<short>(voice), &size);
            ASSERT_NE(stored, nullptr);
            for (int i = 0; i < size; ++i)
                stored[i] = static_cast<unsigned char>((i * 5 + bank + voice) & 0x7F);
        }
    ASSERT_TRUE(logic.start(0, &servers, true, &sink, 20));
    run();

    EXPECT_FALSE(logic.isRunning());
    // The four banks share one transfer, so just the first of them is named, and the last progress
    // report carries an empty name.
    EXPECT_EQ(sink.texts(), QStringList({"Uploading Multi", "Uploading Normal User 1", "Uploading ", "Completed upload of All"}));
    for (const devicesim::Block& b : shipped::device().frames[0].blocks)
        EXPECT_EQ(device.blockData(b.address), shipped::blockBytes(memory.multiMap(), b.address)) << b.address.toHex().constData();
    for (int bank = 0; bank < kBanks; ++bank)
        for (int voice : {0, banks[bank].second - 1})
            EXPECT_EQ(deviceVoice(bank, voice), editorVoice(bank, voice)) << bank << " " << voice;
    EXPECT_EQ(servers.facade.completions, QStringList{"1 0 0"});
}
