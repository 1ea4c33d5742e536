// The Voice List browser of action 8: fixed lists, its tab order, and OK and Cancel that only
// close it.

#include "DialogsAddOnFixture.h"

#include "addons/IEditorExtensions.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// A list widget of that name is tried first and a combo box second, so one table of expectations
// covers both kinds. If neither exists the result is empty, which fails the comparison with a
// non-empty expected list.
QStringList listTexts(QWidget* dialog, const char* name)
{
    QStringList texts;
    if (auto* list = dialog->findChild<QListWidget*>(QString::fromLatin1(name)))
        for (int row = 0; row < list->count(); ++row)
            texts.append(list->item(row)->text());
    else if (auto* combo = dialog->findChild<QComboBox*>(QString::fromLatin1(name)))
        for (int row = 0; row < combo->count(); ++row)
            texts.append(combo->itemText(row));
    return texts;
}

// Counts the Return presses that reach the watched widget.
class ReturnWatch : public QObject {
public:
    int returns = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return)
            ++returns;
        // False lets the event go on to the watched widget, so counting does not change how it
        // reacts to Return.
        return false;
    }
};

class VoiceListBrowser : public DialogsAddOnFixture {
protected:
    // Hands out a raw pointer and leaves ownership to the caller: the first test puts it in a
    // unique_ptr, the second expects the run to delete it. A bad result is only an EXPECT, since
    // gtest's fatal assertions need a function returning void; callers check for null themselves.
    QWidget* create()
    {
        addOn->Initialise(&memAPI, &services);
        // Starts as a failure, so an add-on that leaves the result unwritten is noticed.
        HRESULT result = E_FAIL;
        QWidget* dialog = addOn->CreateExtension(8, &result);
        EXPECT_EQ(result, S_OK);
        return dialog;
    }
};

TEST_F(VoiceListBrowser, ShowsItsFixedListsInTheirTabOrder)
{
    ASSERT_NE(addOn, nullptr);
    std::unique_ptr<QWidget> dialog(create());
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->metaObject()->className(), "VoiceListCategory");
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Voice List"));
    EXPECT_GE(dialog->width(), 492);
    EXPECT_GE(dialog->height(), 352);
    const struct {
        const char* name;
        QStringList texts;
    } lists[] = {
        {"listBox2",
         {"NORMAL PRESET1", "NORMAL PRESET2", "NORMAL PRESET3", "NORMAL PRESET4", "NORMAL PRESET5", "NORMAL PRESET6",
          "NORMAL USER1", "NORMAL USER2", "GM", "DRUM PRESET", "DRUM USER"}},
        {"listBox3", {"BANK A", "BANK B", "BANK C", "BANK D", "BANK E", "BANK F", "BANK G", "BANK H"}},
        {"CategoryComboBox", {"Category", "Bank"}},
        {"listBox4", {"PRE1 A01 FullGrand", "PRE1 A02 Brite Grand", "PRE1 A03 Dark Grand"}},
    };
    for (const auto& list : lists)
        EXPECT_EQ(listTexts(dialog.get(), list.name), list.texts) << list.name;

    const QStringList tabOrder = {"CategoryComboBox", "listBox2",     "listBox3",    "listBox4",
                                  "MonitorCheckBox",  "OKButton",     "CancelButton"};
    dialog->findChild<QWidget*>(tabOrder.first())->setFocus();
    QStringList visited;
    for (int step = 0; step < tabOrder.size(); ++step) {
        // The name is taken before Tab is pressed: step 0 records CategoryComboBox and step 6
        // CancelButton, and where the seventh Tab leads is not checked.
        visited.append(dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString());
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(visited, tabOrder);
}

TEST_F(VoiceListBrowser, OkAndCancelOnlyCloseItAndReturnInAListDoesNotChooseARow)
{
    ASSERT_NE(addOn, nullptr);
    for (const char* button : {"OKButton", "CancelButton"}) {
        SCOPED_TRACE(button);
        QWidget* created = create();
        ASSERT_NE(created, nullptr);
        QPointer<QWidget> dialog(created);
        // currentRow() gives -1 when there is no current row, so a remaining -2 means the timer's
        // code never got as far as reading it.
        int rowAfterReturn = -2;
        ReturnWatch watch;
        // The filter sits on the dialog and not on the list, so it counts a Return only after the
        // list has left it unaccepted and Qt has passed it up to the parents.
        created->installEventFilter(&watch);
        // Queued before Execute, which blocks while the dialog is modal; the zero timer then fires
        // inside that loop, where the dialog can be operated and closed.
        QTimer::singleShot(0, created, [&] {
            ASSERT_EQ(QApplication::activeModalWidget(), created);
            auto* programs = created->findChild<QListWidget*>(QStringLiteral("listBox4"));
            programs->setCurrentRow(1);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(programs, &press);
            rowAfterReturn = programs->currentRow();
            EXPECT_EQ(watch.returns, 1) << "the key is left to the dialog";
            if (created->isVisible())
                created->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        });
        IEditorExtensions* extensions = addOn->GetExtensions(created, nullptr);
        ASSERT_NE(extensions, nullptr);
        EXPECT_EQ(extensions->Execute(), S_OK);
        EXPECT_EQ(rowAfterReturn, 1);
        // deleteLater only posts an event, and no event loop is running here to deliver it, so it
        // is delivered by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull()) << "deleted after its run";
    }
    EXPECT_TRUE(memAPI.writes.empty());
    EXPECT_TRUE(services.invocations.empty());
}

} // namespace
