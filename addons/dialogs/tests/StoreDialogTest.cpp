// The Store dialog over the shipped maps and voice library through the real server.

#include "CalyxIMemAPIQObject.h"
#include "FormWithMemAPI.h"
#include "RecordingClientServices.h"
#include "ServerFixture.h"
#include "interfaces/ICalyxVoiceData.h"
#include "testsupport/TestFolders.h"
#include "utilities/ScriptedPrompt.h"
#include "voice/StoreDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// The suite drives the dialog against one server set up for all its tests. Each test loads a
// stored voice into the edit buffer, runs the dialog on it, and then reads the library back
// through data().
class StoreDialogTest : public SharedServerTest {
protected:
    // The host's services: a voice is loaded into the edit buffer only where they are.
    static void SetUpTestSuite()
    {
        // Redefining the static function hides the base version, so it has to be called
        // explicitly, and before the first use of server().
        SharedServerTest::SetUpTestSuite();
        // Both the port and the preferences are null; the call is made only to hand over the
        // services.
        server()->MAPI_setMIDIPort(nullptr, nullptr, 0, &s_services);
    }

    // The cross-cast yields null if the server's object does not implement the interface, which
    // the first test asserts before it uses the result.
    static ICalyxVoiceData* data() { return dynamic_cast<ICalyxVoiceData*>(server()->MAPI_qself()); }

    static QString storedName(short bank, short voice)
    {
        // The call needs somewhere to put the category, but the tests compare the name only.
        QString category;
        return data()->voiceNameCategory(bank, voice, category);
    }

    // A stored voice without its name: the bytes after the ten name characters.
    static QByteArray voiceWithoutName(short bank, short voice)
    {
        QByteArray block;
        // Passing the same number twice limits the block to one voice. Skipping 14 bytes then
        // drops the four ahead of the name as well as the name.
        data()->getVoiceData(bank, voice, voice, block);
        return block.mid(4 + 10);
    }

    // Runs the dialog on `memAPI`; `whileShown` acts on it and ends it unless it closed.
    static void run(IMemAPI* memAPI, const std::function<void(StoreDialog&)>& whileShown)
    {
        // The guarded pointer becomes null if the dialog is destroyed while it runs, so the delete
        // at the end is harmless in that case.
        QPointer<StoreDialog> dialog = new WithMemAPI<StoreDialog>(memAPI);
        // The zero timer fires once the dialog's event loop is running. Capturing by reference is
        // valid because execute() keeps this frame alive until the dialog ends.
        QTimer::singleShot(0, dialog, [&] {
            whileShown(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        dialog->execute();
        delete dialog.data();
    }

    // Finds a widget by object name and type; a wrong name or type gives null, not an error.
    template <class T>
    static T* child(StoreDialog& dialog, const char* name)
    {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }

    // Static storage keeps the address given to the server valid after the individual fixture
    // objects are gone.
    inline static RecordingClientServices s_services;
};

// Each case stores voice 2 of bank 0 under a typed name at its own position, so the five cases use
// positions 5 to 9 and the refused one must leave position 8 as it was.
TEST_F(StoreDialogTest, StoreNamesTheEditVoiceByTheAsciiRuleAndStoresItAtTheChosenBankAndPosition)
{
    ASSERT_NE(data(), nullptr);
    ASSERT_TRUE(data()->isBankEditable(0));
    // The three texts differ where the rule acts: the yen sign is replaced while typing, blank
    // names become "Untitled" only on storing, and the eleventh character never enters the field.
    const struct {
        QString typed;
        QString shown;  // in the name field after typing
        QString stored; // empty: refused with the warning, nothing stored
    } cases[] = {
        {QStringLiteral("Yen\u00A5Name"), QStringLiteral("Yen\\Name"), QStringLiteral("Yen\\Name")},
        {QStringLiteral("   "), QStringLiteral("   "), QStringLiteral("Untitled")},
        {QString(), QString(), QStringLiteral("Untitled")},
        {QStringLiteral("Caf\u00E9"), QStringLiteral("Caf\u00E9"), QString()},
        {QStringLiteral("ElevenChars"), QStringLiteral("ElevenChar"), QStringLiteral("ElevenChar")},
    };
    short position = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Reloading for every case keeps voice 2 the source, which the byte comparison after the
        // dialog relies on.
        ASSERT_TRUE(data()->loadToEditBuffer(0, 2, false));
        // A new recorder per case means that shown() holds this case's boxes alone.
        NS_Utilities::ScriptedPrompt prompt;
        const QString before = storedName(0, position);
        QString opening;
        // A failing ASSERT in this lambda leaves only the lambda. run() then rejects the dialog,
        // and the checks below still execute.
        run(server(), [&](StoreDialog& dialog) {
            auto* edit = child<QLineEdit>(dialog, "cVoiceNameEdit");
            auto* banks = child<QComboBox>(dialog, "MemBankComboBox");
            auto* list = child<QTreeWidget>(dialog, "cVoiceList");
            ASSERT_GT(banks->count(), 0);
            EXPECT_EQ(banks->currentIndex(), 0) << "the edit voice's bank is current";
            ASSERT_GT(list->topLevelItemCount(), position);
            short editBank = 0;
            short editVoice = 0;
            bool notRecorded = false;
            data()->getEditBufferVoice(editBank, editVoice, notRecorded);
            ASSERT_NE(list->currentItem(), nullptr);
            // Voice numbers count from 0 but the list shows them from 1 in three columns, so voice
            // 2 appears as "  3".
            EXPECT_EQ(list->currentItem()->text(0), QString::asprintf("%3d", editVoice + 1));
            opening = edit->text();
            edit->clear();
            edit->insert(c.typed); // as typed: the length limit holds
            EXPECT_EQ(edit->text(), c.shown);
            list->setCurrentItem(list->topLevelItem(position));
            child<QPushButton>(dialog, "StoreButton")->click();
            // The dialog closes on success and stays open on a refusal, where run() has to end it.
            EXPECT_EQ(dialog.isVisible(), c.stored.isEmpty());
            if (c.stored.isEmpty()) {
                EXPECT_EQ(edit->text(), opening) << "a refused name puts back the name at opening";
            }
        });
        if (c.stored.isEmpty()) {
            ASSERT_EQ(prompt.shown().size(), 1);
            EXPECT_EQ(prompt.shown()[0].message.text, QStringLiteral("Use the ASCII characters only"));
            EXPECT_EQ(prompt.shown()[0].message.caption, QStringLiteral("CALYX-VELA ZN Editor"));
            EXPECT_EQ(storedName(0, position), before);
        } else {
            EXPECT_TRUE(prompt.shown().isEmpty());
            EXPECT_EQ(storedName(0, position), c.stored);
            EXPECT_EQ(voiceWithoutName(0, position), voiceWithoutName(0, 2));
        }
        // The position advances after a refused case too, so no case sees what an earlier one
        // stored.
        ++position;
    }
}

// The voice goes to the last bank offered, is saved to a file, wiped in memory and loaded again,
// so the final checks can only pass on data from the file.
TEST_F(StoreDialogTest, TheStoredVoiceLandsInTheChosenBankAndPositionAndSurvivesSavingTheDocument)
{
    ASSERT_TRUE(data()->loadToEditBuffer(0, 4, false));
    constexpr short kPosition = 9;
    // Stays -1 if an ASSERT leaves the lambda early; the check after the dialog then stops the
    // test before the value is used as a bank.
    int chosen = -1;
    run(server(), [&](StoreDialog& dialog) {
        auto* banks = child<QComboBox>(dialog, "MemBankComboBox");
        ASSERT_GT(banks->count(), 1) << "the shipped library has two banks of normal voices";
        banks->setCurrentIndex(banks->count() - 1);
        // Qt emits activated() for a user's choice only, not for setCurrentIndex(), so the test
        // sends it itself.
        emit banks->activated(banks->count() - 1);
        auto* list = child<QTreeWidget>(dialog, "cVoiceList");
        ASSERT_GT(list->topLevelItemCount(), kPosition);
        list->setCurrentItem(list->topLevelItem(kPosition));
        child<QLineEdit>(dialog, "cVoiceNameEdit")->setText(QStringLiteral("Kept"));
        // A combo row need not equal the bank number, so the bank is found by its name. This has
        // to happen before the click, while the dialog still shows the choice.
        for (short bank = 0; chosen < 0; ++bank)
            if (data()->bankName(bank) == banks->currentText())
                chosen = bank;
        child<QPushButton>(dialog, "StoreButton")->click();
    });
    ASSERT_GT(chosen, 0);
    const auto bank = static_cast<short>(chosen);
    EXPECT_EQ(storedName(bank, kPosition), QStringLiteral("Kept"));
    const QByteArray stored = voiceWithoutName(bank, kPosition);
    EXPECT_EQ(stored, voiceWithoutName(0, 4));

    NS_Utilities::ScriptedPrompt prompt;
    const QString document = testsupport::freshFolder(QStringLiteral("store-document")) + QStringLiteral("/stored.prx");
    server()->facade()->fileSave(document);
    // Overwriting the stored voice, and asserting that its name changed, rules out that "Kept"
    // simply stayed in memory.
    ASSERT_TRUE(data()->initVoice(bank, kPosition));
    ASSERT_NE(storedName(bank, kPosition), QStringLiteral("Kept"));
    server()->facade()->fileOpen(document, false);
    EXPECT_TRUE(prompt.shown().isEmpty());
    EXPECT_EQ(storedName(bank, kPosition), QStringLiteral("Kept"));
    EXPECT_EQ(voiceWithoutName(bank, kPosition), stored);
}

TEST_F(StoreDialogTest, OnlyEditableBanksOfTheEditVoicesKindAreOffered)
{
    data()->loadToEditBuffer(0, 0, false);
    short bank = 0;
    short voice = 0;
    bool notRecorded = false;
    data()->getEditBufferVoice(bank, voice, notRecorded);
    // The first four characters of the edit voice's bank name stand for its kind; each offered row
    // must contain them.
    const QString prefix = data()->bankName(bank).left(4);
    run(server(), [&](StoreDialog& dialog) {
        auto* banks = child<QComboBox>(dialog, "MemBankComboBox");
        ASSERT_GT(banks->count(), 0);
        for (int row = 0; row < banks->count(); ++row) {
            EXPECT_TRUE(banks->itemText(row).contains(prefix)) << banks->itemText(row).toStdString();
            EXPECT_FALSE(banks->itemText(row).contains(QLatin1String("Current")));
        }
    });
}

// With a null memory API the bank list is empty and a click on Store neither closes the dialog nor
// raises a box.
TEST_F(StoreDialogTest, WithoutVoiceDataStoreDoesNothing)
{
    NS_Utilities::ScriptedPrompt prompt;
    run(nullptr, [](StoreDialog& dialog) {
        EXPECT_EQ(child<QComboBox>(dialog, "MemBankComboBox")->count(), 0);
        child<QPushButton>(dialog, "StoreButton")->click();
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_TRUE(prompt.shown().isEmpty());
}

} // namespace
