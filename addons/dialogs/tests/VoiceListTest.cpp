// The per-part voice list over the shipped maps and voice names through the real server.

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

class BoundVoiceList : public VoiceList {
public:
    explicit BoundVoiceList(IMemAPI* memAPI) : memAPI_(memAPI) {}
    IMemAPI* memapi() const override { return memAPI_; }

private:
    IMemAPI* memAPI_;
};

class VoiceListTest : public SharedServerTest {
protected:
    static int partValue(const char* parameter, int part)
    {
        const auto a = *firstParameterAddress(server(), QStringLiteral("00kMixPart/") + QLatin1String(parameter));
        return server()->MAPI_getValue(a.hi, a.lo, static_cast<short>(part), 0, nullptr);
    }

    static void run(int mode, const std::function<void(VoiceList&, OListBox&, QComboBox&)>& whileShown)
    {
        QSettings(QString::fromLatin1(SettingsKeys::kDomain), QString::fromLatin1(SettingsKeys::kProduct))
            .setValue(QString::fromLatin1(SettingsKeys::kVoiceSeachMode), mode);
        QPointer<VoiceList> dialog = new BoundVoiceList(server());
        dialog->setChannel(3);
        QTimer::singleShot(0, dialog, [&] {
            whileShown(*dialog, *dialog->listBox(), *dialog->findChild<QComboBox*>(QStringLiteral("BankComboBox")));
            if (dialog->isVisible())
                dialog->reject();
        });
        dialog->execute();
        delete dialog.data();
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

} // namespace
