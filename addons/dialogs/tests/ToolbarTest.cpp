/*
 * Checks the toolbar that the add-on creates as extension 11. The fixture initialises the add-on
 * with the doubles, creates the toolbar and connects it to the memory API, after which the tests
 * act on its widgets. Button clicks are followed through to the invocations recorded by the
 * services, and the name label is checked against state set in the voice data double before its
 * signals are emitted. The last test covers the rule that a second toolbar can be created only
 * after the first is deleted.
 */
#include "DialogsAddOnFixture.h"

#include "addons/AddOnIds.h"
#include "addons/IEditorExtensions.h"

#include <QLabel>
#include <QToolBar>
#include <QToolButton>

namespace {

class ToolbarTest : public DialogsAddOnFixture {
protected:
    // Without an add-on the toolbar stays null, so each test asserts the pointer before using it.
    ToolbarTest()
    {
        if (!addOn)
            return;
        addOn->Initialise(&memAPI, &services);
        // qobject_cast gives null for a widget that is not a QToolBar, which the tests then report
        // as a missing toolbar.
        toolbar = qobject_cast<QToolBar*>(addOn->CreateExtension(11, nullptr));
        if (IEditorExtensions* extensions = addOn->GetExtensions(toolbar, nullptr))
            extensions->SetMemAPI(&memAPI);
    }

    QString label() const { return toolbar->findChild<QLabel*>(QStringLiteral("DocumentNameLabel"))->text(); }

    QToolBar* toolbar = nullptr;
};

TEST_F(ToolbarTest, ButtonsComeInOrderWithTheirTipsAndRunTheirActions)
{
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->objectName(), QStringLiteral("CCalyxToolbar"));
    EXPECT_EQ(toolbar->parentWidget(), &mainWindow);
    EXPECT_FALSE(toolbar->isMovable());
    EXPECT_GE(toolbar->width(), 300);
    EXPECT_GE(toolbar->height(), 34);

    // The action numbers are paired with an add-on identity: the mixer button goes to a different
    // add-on than the other five.
    const struct {
        const char* name;
        const char* tip;
        QUuid addOn;
        int action;
    } buttons[] = {
        {"OpenButton", "Open...", toQUuid(kDialogsAddOnId), 13},
        {"SaveButton", "Save...", toQUuid(kDialogsAddOnId), 15},
        {"SetupButton", "Setup...", toQUuid(kDialogsAddOnId), 5},
        {"TransmitButton", "Transmit Multi Bulk", toQUuid(kDialogsAddOnId), 7},
        {"ReceiveButton", "Receive Multi Bulk", toQUuid(kDialogsAddOnId), 4},
        {"MixerButton", "Show Part Mixer", toQUuid(kMixerAddOnId), 1},
    };
    // The toolbar's widgets in their order: buttons, separators and the name label.
    QStringList order;
    for (QAction* action : toolbar->actions()) {
        QWidget* widget = toolbar->widgetForAction(action);
        order.append(action->isSeparator() ? QStringLiteral("|") : widget ? widget->objectName() : QString());
    }
    EXPECT_EQ(order.join(u' '), QStringLiteral("OpenButton SaveButton | SetupButton | TransmitButton ReceiveButton | "
                                               "MixerButton DocumentNameLabel"));
    // Emptied so that the check after the first click cannot be met by an invocation made earlier.
    services.invocations.clear();
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        auto* button = toolbar->findChild<QToolButton*>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(b.tip));
        EXPECT_FALSE(button->icon().isNull());
        button->click();
        ASSERT_FALSE(services.invocations.empty());
        EXPECT_EQ(services.invocations.back().identity, b.addOn);
        EXPECT_EQ(services.invocations.back().action, b.action);
    }
}

TEST_F(ToolbarTest, TheLabelShowsTheCoresDocumentNameAndItsModifiedMark)
{
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(label(), QStringLiteral("Untitled"));
    // The state is set before the signal because the label is refreshed when the signal arrives.
    voiceData.docDirty = true;
    emit voiceData.onDirty(true);
    EXPECT_EQ(label(), QStringLiteral("Untitled*"));
    voiceData.docDirty = false;
    voiceData.currentFileName = QStringLiteral("song.prx");
    // The signal carries a different name on purpose: the label must read the name from the core.
    // No onDirty(false) is sent either, so the missing asterisk shows that the modified flag is
    // read again here.
    emit voiceData.currentFileNameChanged(QStringLiteral("something else"));
    EXPECT_EQ(label(), QStringLiteral("song.prx"));
    // Compare mode has no buttons here to follow it.
    emit voiceData.enterCompareMode(true);
    for (const QToolButton* button : toolbar->findChildren<QToolButton*>()) {
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(button->isChecked());
    }
}

TEST_F(ToolbarTest, ThereIsOneToolbar)
{
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(addOn->CreateExtension(11, nullptr), nullptr);
    // Deleting the toolbar frees the place, so the next request succeeds where the one above
    // returned null.
    delete toolbar;
    QWidget* again = addOn->CreateExtension(11, nullptr);
    EXPECT_NE(again, nullptr);
    delete again;
}

} // namespace
