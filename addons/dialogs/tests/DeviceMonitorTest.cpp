// The compare button's monitoring sends over the real server: the device's edit buffer receives
// the stored voice (action 36) or our edit buffer (action 34), and the send, which goes out at
// once, shows no dialog.

#include "DeviceRig.h"
#include "DialogsActions.h"
#include "transfer/MonitorEditVoiceAction.h"
#include "transfer/MonitorVoiceAction.h"
#include "transfer/TransmitProgressIEditorExtensions.h"

#include "model/CSynthMemory.h"
#include "model/IVoiceMemory.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

// The header of the device's edit buffer for a normal voice.
const QByteArray kNormalEditBuffer = QByteArray::fromHex("0e0f00");

const devicesim::Frame* editFrame(const QList<devicesim::Frame>& frames)
{
    for (const devicesim::Frame& f : frames)
        if (f.header == kNormalEditBuffer)
            return &f;
    return nullptr;
}

// The device's edit buffer, its blocks' data one after the other.
QByteArray devicesEditBuffer(const devicesim::SimulatedDevice& device)
{
    const QList<devicesim::Frame> frames = device.memory();
    QByteArray bytes;
    if (const devicesim::Frame* f = editFrame(frames))
        for (const devicesim::Block& b : f->blocks)
            bytes += b.data;
    return bytes;
}

// Our edit buffer, laid out as the device's.
QByteArray ourEditBuffer(DeviceRig& rig)
{
    const QList<devicesim::Frame> frames = rig.device.memory();
    QByteArray bytes;
    if (const devicesim::Frame* f = editFrame(frames))
        for (const devicesim::Block& b : f->blocks)
            bytes += shipped::blockBytes(rig.server->memory()->voiceMap(), b.address);
    return bytes;
}

enum class Sent { StoredVoice, EditBuffer, Nothing };

struct MonitorCase {
    const char* name;
    int action;
    bool loaded; // voice 5 of the first bank loaded into the edit buffer
    Sent sent;
    short storedVoice; // the voice of the first bank that action 36 sends
};

void PrintTo(const MonitorCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeviceMonitor : public ::testing::TestWithParam<MonitorCase> {};

TEST_P(DeviceMonitor, TheDevicesEditBufferReceivesTheVoiceAtOnce)
{
    const MonitorCase& c = GetParam();
    DeviceRig rig;
    CSynthMemory* memory = rig.server->memory();
    if (c.loaded) {
        ASSERT_TRUE(memory->loadToEditBuffer(0, 5));
    }
    // The stored voice differs from the edit buffer and from the device's.
    int size = 0;
    unsigned char* stored = memory->voiceMap()->voiceMemory()->getVoiceData(0, c.storedVoice, &size);
    ASSERT_NE(stored, nullptr);
    for (int i = 0; i < size; ++i)
        stored[i] = static_cast<unsigned char>((i * 7 + 3) & 0x7F);
    const QByteArray storedVoice(reinterpret_cast<const char*>(stored), size);
    const QByteArray editBuffer = ourEditBuffer(rig);
    const QByteArray before = devicesEditBuffer(rig.device);
    ASSERT_NE(before, storedVoice);
    ASSERT_NE(before, editBuffer);
    ASSERT_NE(storedVoice, editBuffer);

    std::unique_ptr<ITransmitAction> action;
    if (c.action == kDlgMonitorVoice)
        action = std::make_unique<MonitorVoiceAction>();
    else
        action = std::make_unique<MonitorEditVoiceAction>();
    auto* adapter = new TransmitProgressIEditorExtensions(nullptr, nullptr, nullptr, std::move(action));
    QPointer<TransmittingDialog> dialog(adapter);
    adapter->SetMemAPI(rig.server.get());
    bool shown = false;
    QTimer::singleShot(0, adapter, [&] {
        shown = true;
        dialog->done(0);
    });
    EXPECT_EQ(adapter->Execute(), S_OK);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(dialog.isNull());

    const QByteArray expected = c.sent == Sent::StoredVoice  ? storedVoice
                                : c.sent == Sent::EditBuffer ? editBuffer
                                                             : before;
    EXPECT_EQ(devicesEditBuffer(rig.device), expected);
    EXPECT_TRUE(rig.device.refused().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceMonitor,
    ::testing::Values(MonitorCase{"storedVoiceOfTheEditBuffer", kDlgMonitorVoice, true, Sent::StoredVoice, 5},
                      MonitorCase{"firstVoiceWhenNoneIsRecorded", kDlgMonitorVoice, false, Sent::StoredVoice, 0},
                      MonitorCase{"editBuffer", kDlgMonitorEditVoice, true, Sent::EditBuffer, 5},
                      MonitorCase{"nothingWhenNoneIsRecorded", kDlgMonitorEditVoice, false, Sent::Nothing, 5}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
