// Both shipped maps with their shipped readers, talking to the simulated device built from the
// same definition files: what goes out is what the device keeps, and what it sends is what the
// maps keep.

#include "devicesim/DefinitionProfile.h"
#include "devicesim/DevicePort.h"
#include "devicesim/SimulatedDevice.h"
#include "model/CDataFolder.h"
#include "model/CMapReaderFactory.h"
#include "model/CPrmCtrl.h"
#include "model/CSynthMemory.h"
#include "model/IBulkEngine.h"
#include "model/IVoiceMemory.h"
#include "testsupport/TestFolders.h"
#include "utilities/ScriptedPrompt.h"

#include "../../model/tests/FakeMemAPIServer.h"
#include "ShippedDevice.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

using Fault = devicesim::SimulatedDevice::Fault;

namespace {

// Joins the maps and the device in both directions: the port carries what the maps send, and the
// sink set in SetUp feeds the device's replies back into memory. The members are built in the
// order they stand, so server and readers exist before memory takes their addresses, and device
// exists before port refers to it.
class BulkWithDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // multiFrame() and the voice loop index the frames directly, so an empty profile has to
        // stop the test here.
        ASSERT_FALSE(shipped::device().frames.isEmpty());
        ASSERT_NE(memory.multiMap(), nullptr);
        ASSERT_NE(memory.voiceMap(), nullptr);
        memory.multiMap()->setOutPort(&port, 0);
        memory.voiceMap()->setOutPort(&port, 0);
        shipped::selectExistingVoices(device);
        // The host road hands system exclusive over without its F0.
        device.setSink([this](const QByteArray& m) {
            memory.receiveSysEx(reinterpret_cast<const uchar*>(m.constData()) + 1, static_cast<int>(m.size()) - 1, true);
        });
    }

    // Frame 0 of the shipped profile is the multi; the voices of the user bank follow from frame
    // 1.
    const devicesim::Frame& multiFrame() const { return shipped::device().frames[0]; }

    NS_Utilities::ScriptedPrompt prompt;
    FakeMemAPIServer server;
    CMapReaderFactory readers;
    CSynthMemory memory{&server, &readers};
    devicesim::SimulatedDevice device{shipped::device()};
    devicesim::DevicePort port{device};
};

} // namespace

TEST_F(BulkWithDevice, ARequestedMultiEqualsTheDevicesMemory)
{
    // The spy has to be in place before the pump, since progress is signalled while the replies
    // are delivered.
    QSignalSpy progress(memory.multiMap()->bulk()->signalSource(), SIGNAL(bulkRcvProgressChanged(int)));
    memory.requestMultiBulk(nullptr, -1);
    device.pump();
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toInt(), 100);
    for (const devicesim::Block& b : multiFrame().blocks)
        EXPECT_EQ(shipped::blockBytes(memory.multiMap(), b.address), device.blockData(b.address)) << b.address.toHex().constData();
    EXPECT_TRUE(device.refused().isEmpty());
}

TEST_F(BulkWithDevice, ASentMultiLeavesTheDeviceHoldingOurs)
{
    // Address 37 02 0D lies in block 37 02 00 at offset 0D, which is where the next line looks for
    // it on the device.
    ASSERT_TRUE(memory.setValue(0x37, 0x02, 0x0D, 100, 0)); // a part level, sent as it is written
    EXPECT_EQ(device.blockData(QByteArray::fromHex("370200")).at(0x0D), 100);

    memory.sendMultiBulk(nullptr);
    // The dump goes on from one timer call to the next; the loop ends when the timer returns
    // false, so the comparison sees the finished transfer.
    while (memory.bulkTimer()) {
    }
    for (const devicesim::Block& b : multiFrame().blocks)
        EXPECT_EQ(device.blockData(b.address), shipped::blockBytes(memory.multiMap(), b.address)) << b.address.toHex().constData();
    EXPECT_TRUE(device.refused().isEmpty());

    // The next dump reads the multi again: a value written while the device did not hear it
    // reaches it with the dump.
    memory.multiMap()->setOutPort(nullptr, 0);
    ASSERT_TRUE(memory.setValue(0x37, 0x02, 0x0D, 101, 0));
    memory.multiMap()->setOutPort(&port, 0);
    // Giving the port back sends nothing by itself: the device still holds 100 although the map
    // was already set to 101.
    EXPECT_EQ(device.blockData(QByteArray::fromHex("370200")).at(0x0D), 100);
    memory.sendMultiBulk(nullptr);
    while (memory.bulkTimer()) {
    }
    EXPECT_EQ(device.blockData(QByteArray::fromHex("370200")).at(0x0D), 101);
}

TEST_F(BulkWithDevice, ARequestedUserBankFillsEveryStoredVoice)
{
    QSignalSpy progress(memory.voiceMap()->bulk()->signalSource(), SIGNAL(bulkRcvProgressChanged(int)));
    memory.requestUserVoiceBulk(0, nullptr, -1);
    device.pump();
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toInt(), 100);
    IVoiceMemory* voices = memory.voiceMap()->voiceMemory();
    for (int v = 0; v < 128; ++v) {
        // Voice v sits in frame 1 + v because the multi takes frame 0: voice 0 is frame 1 and
        // voice 127 is frame 128.
        const devicesim::Frame& frame = shipped::device().frames[1 + v];
        QByteArray expected;
        for (const devicesim::Block& b : frame.blocks)
            expected += b.data;
        int size = 0;
        const unsigned char* stored = voices->getVoiceData(0, static_cast<short>(v), &size);
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(size, expected.size());
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(stored), size), expected) << v;
    }
}

TEST_F(BulkWithDevice, EachFaultOfTheDeviceReportsItsErrorAndStoresNothing)
{
    struct Case {
        Fault fault;
        int error;
    };
    // A wrong byte count and a dump cut short both come out as error 2, so four faults give three
    // different numbers.
    const Case cases[] = {{Fault::BadChecksum, 1}, {Fault::WrongByteCount, 2}, {Fault::ShortDump, 2}, {Fault::MissingDataMessage, 3}};
    for (const Case& c : cases) {
        QList<QByteArray> before;
        for (const devicesim::Block& b : multiFrame().blocks)
            before.append(shipped::blockBytes(memory.multiMap(), b.address));
        // A new spy for each fault: the count of one then shows that this transfer reported, and
        // that it did so only once.
        QSignalSpy errors(memory.multiMap()->bulk()->signalSource(), SIGNAL(bulkRcvErrorOccurred(int)));
        device.setFault(c.fault, 7);
        memory.requestMultiBulk(nullptr, -1);
        device.pump();
        ASSERT_EQ(errors.size(), 1) << static_cast<int>(c.fault);
        EXPECT_EQ(errors[0].at(0).toInt(), c.error);
        for (int i = 0; i < before.size(); ++i)
            EXPECT_EQ(shipped::blockBytes(memory.multiMap(), multiFrame().blocks[i].address), before[i]) << static_cast<int>(c.fault);
        // Ends the failed transfer before the next fault is set and the multi is requested again.
        memory.stopBulkRequest();
    }
}

TEST_F(BulkWithDevice, TheEditBufferAndAStoredVoiceGoToTheDevicesEditBuffer)
{
    // Returns a copy of the frame headed 0E 0F 00 as the device holds it at the moment of the
    // call, so it has to be called again after each send. With no such frame it returns an empty
    // one, which the check for eight blocks catches.
    const auto editFrame = [this] {
        for (const devicesim::Frame& f : device.memory())
            if (f.header == QByteArray::fromHex("0e0f00"))
                return f;
        return devicesim::Frame{};
    };
    ASSERT_EQ(editFrame().blocks.size(), 8);

    ASSERT_TRUE(memory.monitorEditBuffVoice(nullptr, 0));
    while (memory.bulkTimer()) {
    }
    for (const devicesim::Block& b : editFrame().blocks)
        EXPECT_EQ(b.data, shipped::blockBytes(memory.voiceMap(), b.address)) << b.address.toHex().constData();

    // Voice 5 of Normal User 1, laid out block by block as the device's edit buffer takes it.
    int size = 0;
    unsigned char* stored = memory.voiceMap()->voiceMemory()->getVoiceData(0, 5, &size);
    ASSERT_NE(stored, nullptr);
    // The pattern stays within seven bits and, as 7 is odd, repeats only after 128 bytes: 3, 10,
    // 17 and so on, with byte 18 wrapping from 129 to 1. Data shifted by less than 128 bytes
    // therefore fail the comparison.
    for (int i = 0; i < size; ++i)
        stored[i] = static_cast<unsigned char>((i * 7 + 3) & 0x7F);
    ASSERT_TRUE(memory.monitorVoice(0, 5, nullptr));
    while (memory.bulkTimer()) {
    }
    QByteArray sent;
    for (const devicesim::Block& b : editFrame().blocks)
        sent += b.data;
    EXPECT_EQ(sent, QByteArray(reinterpret_cast<const char*>(stored), size));
    EXPECT_TRUE(device.refused().isEmpty());
}

// Builds its own memory and wiring instead of using the fixture, because the memory has to be
// opened on the copied folder.
TEST(BulkWithDeviceFolder, PresetVoicesAreReceivedAndSaved)
{
    // A copy of the data folder, which the received presets must leave untouched.
    const QString folder = testsupport::freshFolder("bulk-presets");
    const QString source = CDataFolder::moduleFolder();
    QDirIterator files(source + "/TZEDITOR", QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // mid() cuts off the source folder and keeps the rest, from /TZEDITOR on, so the copy has
        // the same tree below the new folder.
        const QString copy = folder + file.mid(source.size());
        // QFile::copy creates no directories, so the target's path has to exist first.
        QDir().mkpath(QFileInfo(copy).path());
        ASSERT_TRUE(QFile::copy(file, copy));
    }
    NS_Utilities::ScriptedPrompt prompt;
    FakeMemAPIServer server;
    CMapReaderFactory readers;
    CSynthMemory memory(&server, &readers, folder);
    ASSERT_NE(memory.voiceMap(), nullptr);
    devicesim::SimulatedDevice device(shipped::device());
    devicesim::DevicePort port(device);
    memory.voiceMap()->setOutPort(&port, 0);
    device.setSink([&](const QByteArray& m) {
        memory.receiveSysEx(reinterpret_cast<const uchar*>(m.constData()) + 1, static_cast<int>(m.size()) - 1, true);
    });
    QSignalSpy progress(memory.voiceMap()->bulk()->signalSource(), SIGNAL(bulkRcvProgressChanged(int)));

    memory.requestPresetVoiceBulk(nullptr, -1);
    device.pump();
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toInt(), 100);
    // One request goes out per preset voice: 7 * 128 + 64 makes 960.
    EXPECT_EQ(device.requests().size(), 7 * 128 + 64);

    // Voice 3 of Normal Preset 2 (bank 10, request 0E 41 03) holds what the device sent.
    for (const devicesim::Frame& f : shipped::device().frames) {
        if (f.request != QByteArray::fromHex("0e4103"))
            continue;
        QByteArray expected;
        for (const devicesim::Block& b : f.blocks)
            expected += b.data;
        int size = 0;
        const unsigned char* stored = memory.voiceMap()->voiceMemory()->getVoiceData(10, 3, &size);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(stored), size), expected);
    }
    // QFileInfo gives size 0 for a missing file, so this also fails when nothing was saved.
    EXPECT_GT(QFileInfo(memory.voiceMap()->presetsPath()).size(), 0);
    // In the user's data folder, not in the installation.
    EXPECT_TRUE(memory.voiceMap()->presetsPath().startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    EXPECT_FALSE(QFileInfo::exists(memory.voiceMap()->installedPresetsPath()));
}
