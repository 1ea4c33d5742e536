// The receive and transmit dialogs over the real server and the simulated device: the multi, a
// bank of user voices and the preset voices.

#include "CalyxIMemAPIQObject.h"
#include "CustomBulkTimerThread.h"
#include "DeviceRig.h"
#include "FormWithMemAPI.h"
#include "transfer/PresetReceiveDialog.h"
#include "transfer/ReceiveDialog.h"
#include "transfer/ReceivingDialog.h"
#include "transfer/TransmitDialog.h"
#include "transfer/TransmittingDialog.h"
#include "utilities/ScriptedPrompt.h"

#include "model/CSynthMemory.h"
#include "model/IVoiceMemory.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <tuple>

namespace {

using Fault = devicesim::SimulatedDevice::Fault;

struct DeviceCase {
    const char* name;
    Fault fault;
    const char* box; // null: received
};

// The case by its name in the test output, not by the bytes of its record.
void PrintTo(const DeviceCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeviceTransfer : public ::testing::TestWithParam<DeviceCase> {};

// The multi's blocks as the server's memory holds them.
QList<QByteArray> ourMulti(DeviceRig& rig)
{
    QList<QByteArray> blocks;
    for (const devicesim::Block& b : shipped::device().frames[0].blocks)
        blocks.append(shipped::blockBytes(rig.server->memory()->multiMap(), b.address));
    return blocks;
}

QList<QByteArray> devicesMulti(DeviceRig& rig)
{
    QList<QByteArray> blocks;
    for (const devicesim::Block& b : shipped::device().frames[0].blocks)
        blocks.append(rig.device.blockData(b.address));
    return blocks;
}

TEST_P(DeviceTransfer, TheMultiReceiveShowsTheOutcomeAndStoresOnlyAWholeDump)
{
    const DeviceCase& c = GetParam();
    DeviceRig rig;
    shipped::selectExistingVoices(rig.device);
    rig.device.setFault(c.fault);
    NS_Utilities::ScriptedPrompt prompt;
    auto* form = new WithMemAPI<ReceivingDialog>(rig.server.get());
    TransferTimings timings;
    timings.completionPauseMs = 0;
    form->setTimings(timings);
    const QList<QByteArray> before = ourMulti(rig);
    ASSERT_NE(before, devicesMulti(rig));
    QPointer<ReceivingDialog> dialog(form);
    QTimer::singleShot(0, form, [&] {
        rig.device.pump();
        rig.server->facade()->pacingThread()->waitIdle();
        QCoreApplication::processEvents();
        if (c.fault == Fault::Silence && dialog)
            dialog->timeout();
        QCoreApplication::processEvents();
        if (dialog && dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog->done(0);
        }
    });
    form->execute();
    rig.server->facade()->stopBulkRequest();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    if (c.box) {
        ASSERT_EQ(prompt.shown().size(), 1);
        EXPECT_EQ(prompt.shown()[0].message.text, QString::fromLatin1(c.box));
        EXPECT_EQ(ourMulti(rig), before);
    } else {
        EXPECT_TRUE(prompt.shown().isEmpty());
        EXPECT_EQ(ourMulti(rig), devicesMulti(rig));
    }
}

// What a test does with a transfer dialog that the user starts.
struct TransferSteps {
    std::function<void()> choose;       // before Start
    std::function<void()> afterReplies; // once the device has answered
    std::function<QString()> outcome;   // read while the dialog shows
};

// Runs `form` modally: Start begins the transfer, the device answers (the replies to the
// requests, or the identity reply a send waits for) and the core's pacing ends. Answers the
// outcome; a transfer still running then is stopped and the dialog closed.
template <class Form>
QString runTransfer(DeviceRig& rig, Form* form, const TransferSteps& steps)
{
    QString shown;
    QTimer::singleShot(0, form, [&] {
        if (steps.choose)
            steps.choose();
        form->template findChild<QPushButton*>(QStringLiteral("StartButton"))->click();
        rig.device.pump();
        rig.server->facade()->pacingThread()->waitIdle();
        QCoreApplication::processEvents();
        if (steps.afterReplies) {
            steps.afterReplies();
            QCoreApplication::processEvents();
        }
        shown = steps.outcome();
        if (!form->template findChild<QPushButton*>(QStringLiteral("CloseButton"))->isEnabled())
            form->stopTransfer();
        form->close();
    });
    form->execute();
    rig.server->facade()->stopBulkRequest();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return shown;
}

QString groupTitle(QWidget* form)
{
    return form->findChild<QGroupBox*>(QStringLiteral("GroupBox"))->title();
}

// A bank of user voices and the preset voices, received through the voice receive dialog.
TEST(DeviceVoiceReceive, EachChoiceIsReceivedToTheEnd)
{
    for (const bool presets : {false, true}) {
        SCOPED_TRACE(presets);
        DeviceRig rig;
        auto* form = new WithMemAPI<ReceiveDialog>(rig.server.get());
        int items = 0;
        const QString title = runTransfer<ReceiveDialog>(
            rig, form,
            {[&] {
                 auto* combo = form->findChild<QComboBox*>(QStringLiteral("ReceiveTypeComboBox"));
                 items = combo->count();
                 combo->setCurrentIndex(presets ? combo->count() - 1 : 0);
             },
             nullptr, [form] { return groupTitle(form); }});
        EXPECT_GT(items, 1) << "the server's banks and the preset voices";
        EXPECT_EQ(title, QStringLiteral("Receive completed successfully"));
        EXPECT_TRUE(rig.device.refused().isEmpty());
    }
}

TEST(DeviceTransmit, TheMultiSentLeavesTheDeviceHoldingOurs)
{
    DeviceRig rig;
    shipped::selectExistingVoices(rig.device);
    ASSERT_NE(ourMulti(rig), devicesMulti(rig));
    auto* form = new WithMemAPI<TransmittingDialog>(rig.server.get());
    QPointer<TransmittingDialog> dialog(form);
    // Only a send that never completes gets here.
    QTimer::singleShot(10000, form, [&] {
        ADD_FAILURE() << "the send did not complete";
        dialog->done(0);
    });
    form->execute();
    rig.server->facade()->pacingThread()->waitIdle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(devicesMulti(rig), ourMulti(rig));
    EXPECT_TRUE(rig.device.refused().isEmpty());
}

// Every voice of our voice memory, the preset banks among them, bank by bank.
QList<QByteArray> ourVoices(DeviceRig& rig)
{
    IVoiceMemory* voices = rig.server->memory()->voiceMap()->voiceMemory();
    QList<QByteArray> all;
    for (int bank = 0; bank < voices->bankCount(); ++bank) {
        for (int voice = 0; voice < voices->bankVoiceCount(bank); ++voice) {
            int size = 0;
            const unsigned char* data = voices->getVoiceData(static_cast<short>(bank), static_cast<short>(voice), &size);
            all.append(data ? QByteArray(reinterpret_cast<const char*>(data), size) : QByteArray());
        }
    }
    return all;
}

// The device's voice `voice` of the first user bank, its blocks' data one after the other.
QByteArray devicesFirstBankVoice(const QList<devicesim::Frame>& frames, int voice)
{
    QByteArray bytes;
    for (const devicesim::Frame& f : frames) {
        if (f.header == QByteArray::fromHex("0e00") + char(voice)) {
            for (const devicesim::Block& b : f.blocks)
                bytes += b.data;
        }
    }
    return bytes;
}

TEST(DeviceTransmit, TheFirstUserBankSentLeavesTheDeviceHoldingOurVoices)
{
    DeviceRig rig;
    IVoiceMemory* voices = rig.server->memory()->voiceMap()->voiceMemory();
    const int count = voices->bankVoiceCount(0);
    ASSERT_GT(count, 0);
    const auto differing = [&] {
        const QList<devicesim::Frame> frames = rig.device.memory();
        int n = 0;
        for (int v = 0; v < count; ++v) {
            int size = 0;
            const unsigned char* ours = voices->getVoiceData(0, static_cast<short>(v), &size);
            if (devicesFirstBankVoice(frames, v) != QByteArray(reinterpret_cast<const char*>(ours), size))
                ++n;
        }
        return n;
    };
    ASSERT_EQ(differing(), count);
    auto* form = new WithMemAPI<TransmitDialog>(rig.server.get());
    const QString title = runTransfer<TransmitDialog>(
        rig, form,
        {[form] { form->findChild<QComboBox*>(QStringLiteral("TransmitTypeComboBox"))->setCurrentIndex(0); },
         nullptr, [form] { return groupTitle(form); }});
    EXPECT_EQ(title, QStringLiteral("Transmit completed successfully"));
    EXPECT_EQ(differing(), 0);
    EXPECT_TRUE(rig.device.refused().isEmpty());
}

// A receive of the voices that the device spoils: the voice receive dialog shows the error in
// its group title, the preset-voice dialog in its status line; no box, and no voice is stored.
enum class VoiceRoute { UserBank, PresetVoices };

void PrintTo(VoiceRoute route, std::ostream* os)
{
    *os << (route == VoiceRoute::UserBank ? "userBank" : "presetVoices");
}

class DeviceVoiceReceiveFault : public ::testing::TestWithParam<std::tuple<VoiceRoute, DeviceCase>> {};

// A device that stays silent: the dialog's time-out, which would come seconds later.
template <class Form>
std::function<void()> timeoutWhenSilent(Form* form, Fault fault)
{
    if (fault != Fault::Silence)
        return nullptr;
    return [form] { form->timeout(); };
}

TEST_P(DeviceVoiceReceiveFault, ShowsItsErrorInTheDialogAndStoresNothing)
{
    const auto& [route, c] = GetParam();
    DeviceRig rig;
    rig.device.setFault(c.fault);
    NS_Utilities::ScriptedPrompt prompt;
    const QList<QByteArray> before = ourVoices(rig);
    QString shown;
    if (route == VoiceRoute::UserBank) {
        auto* form = new WithMemAPI<ReceiveDialog>(rig.server.get());
        shown = runTransfer<ReceiveDialog>(rig, form,
                                           {nullptr, timeoutWhenSilent(form, c.fault), [form] { return groupTitle(form); }});
    } else {
        // The dialog shows only while the host has no preset voices recorded as stored.
        rig.prefs.values[kPrefPresetVoicesStored] = 0;
        auto* form = new WithMemAPI<PresetReceiveDialog>(rig.server.get());
        shown = runTransfer<PresetReceiveDialog>(rig, form,
                                                 {nullptr, timeoutWhenSilent(form, c.fault), [form] {
                                                      auto* status = form->findChild<QLabel*>(QStringLiteral("Status"));
                                                      return status->isVisible() ? status->text() : QString();
                                                  }});
    }
    EXPECT_EQ(shown, QString::fromLatin1(c.box));
    EXPECT_TRUE(prompt.shown().isEmpty());
    EXPECT_EQ(ourVoices(rig), before);
}

const DeviceCase kVoiceFaults[] = {
    {"badChecksum", Fault::BadChecksum, "Bulk Data Checksum Error!"},
    {"wrongCount", Fault::WrongByteCount, "Bulk Data Byte Count Error!"},
    {"missingMessage", Fault::MissingDataMessage, "Bulk Data Number Error!"},
    {"silence", Fault::Silence, "Bulk Data Timeout Error!"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DeviceVoiceReceiveFault,
                         ::testing::Combine(::testing::Values(VoiceRoute::UserBank, VoiceRoute::PresetVoices),
                                            ::testing::ValuesIn(kVoiceFaults)),
                         [](const auto& info) {
                             return ::testing::PrintToString(std::get<0>(info.param)) + "_"
                                    + std::get<1>(info.param).name;
                         });

INSTANTIATE_TEST_SUITE_P(Cases, DeviceTransfer,
                         ::testing::Values(DeviceCase{"received", Fault::None, nullptr},
                                           DeviceCase{"badChecksum", Fault::BadChecksum, "Bulk Data Checksum Error!"},
                                           DeviceCase{"wrongCount", Fault::WrongByteCount, "Bulk Data Byte Count Error!"},
                                           DeviceCase{"missingMessage", Fault::MissingDataMessage,
                                                      "Bulk Data Number Error!"},
                                           DeviceCase{"silence", Fault::Silence, "Bulk Data Timeout Error!"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
