// The arpeggio and wave selection dialogs over the shipped maps through the real server.

#include "ServerFixture.h"
#include "interfaces/ICalyxVoiceData.h"
#include "voice/ArpSelectDialog.h"
#include "voice/OListBox.h"
#include "voice/ParameterAddress.h"
#include "voice/WaveSelectDialog.h"

#include <QTest>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

const QString kArpType = QStringLiteral("00kCommon/kCommARPType");
const QString kElementWave = QStringLiteral("FEkNormalElement/kNrmElmWaveNumber");

// Supplies a dialog form with the memory API and the parameter path that it asks for through
// virtual methods. The API pointer is borrowed and may be null.
template <class Form>
class Bound : public Form {
public:
    Bound(IMemAPI* memAPI, QString path) : memAPI_(memAPI), path_(std::move(path)) {}
    IMemAPI* memapi() const override { return memAPI_; }
    QString paramPath() const override { return path_; }

private:
    IMemAPI* memAPI_;
    QString path_;
};

using BoundArp = Bound<ArpSelectDialog>;

// Reads and writes server parameters by path and runs dialogs on them. Tests that check a value
// set it first instead of relying on what the server holds.
class SelectDialogsTest : public SharedServerTest {
protected:
    // The result of the lookup is dereferenced at once, so the path must be one that the server
    // knows.
    MAPI_AddressEntry address(const QString& path) const { return *firstParameterAddress(server(), path); }

    // A mid of -1 keeps the middle part of the address that was looked up; zero or more replaces
    // it. The helpers below follow the same rule.
    int value(const QString& path, int mid = -1) const
    {
        const MAPI_AddressEntry a = address(path);
        return server()->MAPI_getValue(a.hi, a.lo, mid < 0 ? a.mid : static_cast<short>(mid), 0, nullptr);
    }

    void setValue(const QString& path, int v, int mid = -1) const
    {
        const MAPI_AddressEntry a = address(path);
        server()->MAPI_setValue(a.hi, a.lo, mid < 0 ? a.mid : static_cast<short>(mid), v, 0, 1);
    }

    // Gives the server's own text for the value v, against which the text of a list row can be
    // checked.
    QString valueText(const QString& path, int v, int mid = -1) const
    {
        const MAPI_AddressEntry a = address(path);
        QString text;
        server()->MAPI_displayText(mid < 0 ? a.mid : static_cast<short>(mid), 0, &text, nullptr, v, 0, a.hi, a.lo);
        return text;
    }

    // Runs a dialog's execute; `whileShown` acts on it and ends it.
    template <class Form>
    static void run(Form* form, const std::function<void(Form&, OListBox&)>& whileShown)
    {
        // Becomes null if the dialog deletes itself while it runs, and the delete at the end then
        // does nothing.
        QPointer<Form> guard(form);
        // Queued before execute(), which does not return until the dialog has ended. With form as
        // the context, the call is dropped if the dialog goes first.
        QTimer::singleShot(0, form, [&] {
            whileShown(*form, *form->listBox());
            // A failed ASSERT returns early from whileShown and leaves the dialog open; rejecting
            // it here lets execute() return.
            if (form->isVisible())
                form->reject();
        });
        form->execute();
        delete guard.data();
    }
};

TEST_F(SelectDialogsTest, ArpTypeOpensItsBankWritesEachHighlightedValueAndCancelRestoresIt)
{
    // The user bank starts at 8192, so 8200 is row 8 and shows User 9, and row 255 writes 8192 +
    // 255 = 8447. The value 16383 opens a list of its own with the single row No Type.
    const struct {
        int opening;
        QString currentText;
        int rows;
        int highlight; // -1: none
        bool ok;
        int written;   // after highlighting, then at the end
        int final;
    } cases[] = {
        {8200, QStringLiteral("User 9"), 256, 0, false, 8192, 8200},
        {8200, QStringLiteral("User 9"), 256, 255, true, 8447, 8447},
        {16383, QStringLiteral("No Type"), 1, -1, true, 16383, 16383},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opening);
        setValue(kArpType, c.opening);
        run<ArpSelectDialog>(new BoundArp(server(), kArpType), [&](ArpSelectDialog& dialog, OListBox& list) {
            EXPECT_EQ(list.count(), c.rows);
            ASSERT_NE(list.currentItem(), nullptr);
            EXPECT_EQ(list.currentItem()->text(), c.currentText);
            // Opening the dialog selects the current row but must not write to the server.
            EXPECT_EQ(value(kArpType), c.opening);
            if (c.highlight >= 0)
                list.setCurrentRow(c.highlight);
            // Highlighting writes at once, before OK, so Cancel has to put the opening value back:
            // 8192 becomes 8200 again in the first case.
            EXPECT_EQ(value(kArpType), c.written);
            if (c.ok)
                dialog.accept();
            else
                dialog.reject();
        });
        EXPECT_EQ(value(kArpType), c.final);
    }
}

TEST_F(SelectDialogsTest, EveryListedRowWritesTheValueItShows)
{
    // Preset types without a name are left out of the lists, so a row's number is not its
    // value: each row must write the value whose name it shows.
    setValue(kArpType, 0);
    run<ArpSelectDialog>(new BoundArp(server(), kArpType), [&](ArpSelectDialog& dialog, OListBox& list) {
        ASSERT_GT(list.count(), 1);
        // Each unnamed type that is left out shifts the rows after it, so rows further down the
        // list would reveal a row number used as the value.
        for (const int row : {1, list.count() / 2, list.count() - 1}) {
            list.setCurrentRow(row);
            // Compares names, not numbers: the server turns the value just written back into text,
            // which must be the text of the row.
            EXPECT_EQ(valueText(kArpType, value(kArpType)), list.item(row)->text()) << row;
        }
        dialog.accept();
    });

}

TEST_F(SelectDialogsTest, ReturnAndEnterInTheListPressTheDefaultOkButton)
{
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        setValue(kArpType, 8200);
        run<ArpSelectDialog>(new BoundArp(server(), kArpType), [&](ArpSelectDialog& dialog, OListBox& list) {
            // Row 2 of the user bank is 8192 + 2 = 8194, the value that must remain after OK.
            list.setCurrentRow(2);
            // The key goes to the list, which must let it reach the default button without moving
            // the highlighted row.
            QTest::keyClick(&list, static_cast<Qt::Key>(key));
            EXPECT_EQ(list.currentRow(), 2);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            if (dialog.isVisible())
                dialog.reject();
        });
        EXPECT_EQ(value(kArpType), 8194);
    }
}

TEST_F(SelectDialogsTest, WithoutAMemoryApiTheListsStayEmptyAndNothingIsWritten)
{
    // Without a memory API execute() must still show the dialog and end normally, here through OK
    // and below through Cancel.
    run<ArpSelectDialog>(new BoundArp(nullptr, kArpType), [](ArpSelectDialog& dialog, OListBox& list) {
        EXPECT_EQ(list.count(), 0);
        dialog.accept();
    });
    run<WaveSelectDialog>(new Bound<WaveSelectDialog>(nullptr, kElementWave), [](WaveSelectDialog& dialog, OListBox& list) {
        EXPECT_EQ(list.count(), 0);
        dialog.reject();
    });
}

} // namespace
