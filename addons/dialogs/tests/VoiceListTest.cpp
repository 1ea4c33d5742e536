// The per-part voice list over the shipped maps and voice names through the real server, and
// what the simulated device receives of it.

#include "DeviceRig.h"
#include "FormWithMemAPI.h"
#include "ServerFixture.h"
#include "interfaces/SettingsKeys.h"
#include "voice/OListBox.h"
#include "voice/ParameterAddress.h"
#include "voice/VoiceList.h"

#include <QComboBox>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <functional>

namespace {

int partValue(IMemAPI* memAPI, const char* parameter, int part)
{
    const auto a = *firstParameterAddress(memAPI, QStringLiteral("00kMixPart/") + QLatin1String(parameter));
    return memAPI->MAPI_getValue(a.hi, a.lo, static_cast<short>(part), 0, nullptr);
}

// Runs the voice list of part 3 in search mode `mode`; `whileShown` acts on it and ends it (with
// Cancel) unless it closed.
void runVoiceList(IMemAPI* memAPI, int mode, const std::function<void(VoiceList&, OListBox&, QComboBox&)>& whileShown)
{
    QSettings(QString::fromLatin1(SettingsKeys::kDomain), QString::fromLatin1(SettingsKeys::kProduct))
        .setValue(QString::fromLatin1(SettingsKeys::kVoiceSeachMode), mode);
    QPointer<VoiceList> dialog = new WithMemAPI<VoiceList>(memAPI);
    dialog->setChannel(3);
    QTimer::singleShot(0, dialog, [&] {
        whileShown(*dialog, *dialog->listBox(), *dialog->findChild<QComboBox*>(QStringLiteral("BankComboBox")));
        if (dialog->isVisible())
            dialog->reject();
    });
    dialog->execute();
    delete dialog.data();
}

class VoiceListTest : public SharedServerTest {
protected:
    static int partValue(const char* parameter, int part) { return ::partValue(server(), parameter, part); }
    static void run(int mode, const std::function<void(VoiceList&, OListBox&, QComboBox&)>& whileShown)
    {
        runVoiceList(server(), mode, whileShown);
    }
};

TEST_F(VoiceListTest, HighlightingAnotherBankWritesItsBankSelectAndCancelRestoresTheOpeningVoice)
{
    const int msb = partValue("kPartBankSelMSB", 3);
    const int lsb = partValue("kPartBankSelLSB", 3);
    const int program = partValue("kPartPrgNo", 3);
    run(0, [&](VoiceList&, OListBox& list, QComboBox& banks) {
        ASSERT_GT(banks.count(), 1);
        ASSERT_GT(list.count(), 0);
        banks.setCurrentIndex(1);
        emit banks.activated(1);
        ASSERT_GT(list.count(), 2);
        list.setCurrentRow(2);
        EXPECT_EQ(partValue("kPartPrgNo", 3), 2);
        EXPECT_TRUE(partValue("kPartBankSelMSB", 3) != msb || partValue("kPartBankSelLSB", 3) != lsb);
    });
    EXPECT_EQ(partValue("kPartBankSelMSB", 3), msb);
    EXPECT_EQ(partValue("kPartBankSelLSB", 3), lsb);
    EXPECT_EQ(partValue("kPartPrgNo", 3), program);
}

TEST_F(VoiceListTest, CategoryModeListsTheSeventeenCategories)
{
    run(1, [&](VoiceList& dialog, OListBox&, QComboBox& banks) {
        EXPECT_EQ(banks.count(), 17);
        EXPECT_EQ(banks.itemText(1), QStringLiteral("A.Piano"));
        dialog.accept();
    });
}

// A parameter change of part 3's bank select MSB (0), LSB (1) or program (2) as the device gets it.
QByteArray partChange(char parameter, char value)
{
    return QByteArray("\xF0\x7D\x10\x5A\x37\x03", 6) + parameter + value + '\xF7';
}

// What reached the device for part 3's voice: its bank select and program changes, in order.
QList<QByteArray> partVoiceChanges(const devicesim::DevicePort& port)
{
    QList<QByteArray> changes;
    for (const QByteArray& m : port.sent())
        if (m.size() == 9 && m.mid(4, 2) == QByteArray("\x37\x03", 2) && m.at(6) <= 2)
            changes.append(m);
    return changes;
}

TEST(VoiceListAtTheDevice, TheProgramAloneGoesWithinABankAndTheBankSelectGoesFirstAcrossBanks)
{
    DeviceRig rig;
    IMemAPI* memAPI = rig.server.get();
    // Part 3 opens on program 1 of the first bank (MSB 0x3F, LSB 0).
    ASSERT_EQ(partValue(memAPI, "kPartBankSelMSB", 3), 0x3F);
    ASSERT_EQ(partValue(memAPI, "kPartBankSelLSB", 3), 0);
    ASSERT_EQ(partValue(memAPI, "kPartPrgNo", 3), 0);
    rig.port.clearSent();
    runVoiceList(memAPI, 0, [&](VoiceList&, OListBox& list, QComboBox& banks) {
        EXPECT_EQ(rig.port.sent(), QList<QByteArray>{partChange(2, 0)}) << "opening rewrites the program only";
        rig.port.clearSent();
        list.setCurrentRow(2);
        EXPECT_EQ(rig.port.sent(), QList<QByteArray>{partChange(2, 2)});
        rig.port.clearSent();
        ASSERT_GT(banks.count(), 1);
        banks.setCurrentIndex(1);
        emit banks.activated(1);
        EXPECT_EQ(partVoiceChanges(rig.port), (QList<QByteArray>{partChange(0, 0x3F), partChange(1, 1), partChange(2, 0)}));
        rig.port.clearSent();
    });
    EXPECT_EQ(partVoiceChanges(rig.port), (QList<QByteArray>{partChange(0, 0x3F), partChange(1, 0), partChange(2, 0)}))
        << "Cancel sends the opening voice again";
    EXPECT_EQ(rig.device.blockData(QByteArray("\x37\x03\x00", 3)).left(3), QByteArray("\x3F\x00\x00", 3));
}

} // namespace
