// The multi receive dialog over the real server and the simulated device.

#include "CalyxIMemAPIQObject.h"
#include "CustomBulkTimerThread.h"
#include "DeviceRig.h"
#include "FormWithMemAPI.h"
#include "transfer/ReceiveDialog.h"
#include "transfer/ReceivingDialog.h"
#include "transfer/TransmittingDialog.h"
#include "utilities/ScriptedPrompt.h"

#include "model/CSynthMemory.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Fault = devicesim::SimulatedDevice::Fault;

struct DeviceCase {
    const char* name;
    Fault fault;
    const char* box; // null: received
};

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

// A bank of user voices and the preset voices, received through the voice receive dialog.
TEST(DeviceVoiceReceive, EachChoiceIsReceivedToTheEnd)
{
    for (const bool presets : {false, true}) {
        SCOPED_TRACE(presets);
        DeviceRig rig;
        auto* form = new WithMemAPI<ReceiveDialog>(rig.server.get());
        QString title;
        int items = 0;
        QTimer::singleShot(0, form, [&] {
            auto* combo = form->findChild<QComboBox*>(QStringLiteral("ReceiveTypeComboBox"));
            items = combo->count();
            combo->setCurrentIndex(presets ? combo->count() - 1 : 0);
            form->findChild<QPushButton*>(QStringLiteral("StartButton"))->click();
            rig.device.pump();
            rig.server->facade()->pacingThread()->waitIdle();
            QCoreApplication::processEvents();
            title = form->findChild<QGroupBox*>(QStringLiteral("GroupBox"))->title();
            if (!form->findChild<QPushButton*>(QStringLiteral("CloseButton"))->isEnabled())
                form->stopTransfer();
            form->close();
        });
        form->execute();
        rig.server->facade()->stopBulkRequest();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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

INSTANTIATE_TEST_SUITE_P(Cases, DeviceTransfer,
                         ::testing::Values(DeviceCase{"received", Fault::None, nullptr},
                                           DeviceCase{"badChecksum", Fault::BadChecksum, "Bulk Data Checksum Error!"},
                                           DeviceCase{"wrongCount", Fault::WrongByteCount, "Bulk Data Byte Count Error!"},
                                           DeviceCase{"missingMessage", Fault::MissingDataMessage,
                                                      "Bulk Data Number Error!"},
                                           DeviceCase{"silence", Fault::Silence, "Bulk Data Timeout Error!"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
