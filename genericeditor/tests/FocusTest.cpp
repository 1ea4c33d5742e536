// Focus and activation as a real window system delivers them: run on an X server (xvfb-run).
#include "UserInterfaceFixture.h"

#include <QTest>

namespace {

class FocusTest : public UserInterfaceTest {
protected:
    // Focus can only go to a window that is on screen, so this returns once the window system has
    // exposed the host.
    void showPage()
    {
        makeComponent();
        activate();
        ASSERT_EQ(page->Show(SW_SHOW), S_OK);
        pumpEvents();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    CForeignWindowWrapper* mainWindow() const { return static_cast<CompIPropertyPage*>(page)->mainWindow(); }

    // Another top-level window of the host takes the focus away from the editor's.
    void focusElsewhere()
    {
        other.show();
        // Activation is a request that the window system answers later, so its effect is waited
        // for before the test goes on.
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    }

    QWidget other;
    // The host's own multiple-document area; it outlives the page and the component.
    QMdiArea hostArea;
};

bool within(const QWidget* ancestor, const QWidget* widget)
{
    // isAncestorOf is false for the widget itself, hence the comparison. A null widget, as when
    // nothing has the focus, gives false.
    return widget && (widget == ancestor || ancestor->isAncestorOf(widget));
}

TEST_F(FocusTest, TheHostWindowGettingTheFocusGivesItToTheActiveEditorWindow)
{
    showPage();
    QMdiSubWindow* frame = ui->workspace()->activeSubWindow();
    ASSERT_NE(frame, nullptr) << "the default window is open and active";
    focusElsewhere();
    // Qt gives a reactivated window its remembered focus widget back; clearing that here for the
    // frame's own widget leaves the task to the editor.
    frame->widget()->clearFocus();

    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    EXPECT_TRUE(mainWindow()->hostWindowActive());
    // Focus moves through queued events, so it is polled for up to two seconds.
    QTRY_VERIFY_WITH_TIMEOUT(within(frame->widget(), QApplication::focusWidget()), 2000);
}

TEST_F(FocusTest, InAnMdiChildOfTheHostTheSubWindowsActivationGivesTheFocusToTheDockedWindow)
{
    auto* container = new QWidget;
    container->resize(600, 400);
    QMdiSubWindow* child = hostArea.addSubWindow(container);
    auto* editorField = new QWidget;
    QMdiSubWindow* neighbour = hostArea.addSubWindow(editorField);
    // The default policy of a plain QWidget accepts no focus.
    editorField->setFocusPolicy(Qt::StrongFocus);
    hostArea.resize(900, 700);
    hostArea.show();
    hostArea.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&hostArea));
    hostArea.setActiveSubWindow(child);

    makeComponent();
    // The page is placed inside a sub-window of the host's area, and its main window must
    // recognise that as being an MDI child.
    activate(container, {0, 0, 600, 400});
    ASSERT_EQ(page->Show(SW_SHOW), S_OK);
    pumpEvents();
    ASSERT_TRUE(mainWindow()->isMDIChild());

    hostArea.setActiveSubWindow(neighbour);
    editorField->setFocus();
    // The focus must first be seen outside the editor; otherwise the last check could pass on the
    // old state.
    QTRY_VERIFY_WITH_TIMEOUT(!within(mainWindow(), QApplication::focusWidget()), 2000);
    hostArea.setActiveSubWindow(child);
    QTRY_VERIFY_WITH_TIMEOUT(within(mainWindow(), QApplication::focusWidget()), 2000);
}

TEST_F(FocusTest, ActivatingAnEditorWindowMakesItTheActiveOneWithTheFocus)
{
    showPage();
    QMdiSubWindow* first = ui->workspace()->activeSubWindow();
    ASSERT_NE(first, nullptr);
    QWidget* second = invoke(7);
    ASSERT_NE(second, nullptr);
    // invoke returns the inner widget, and its parent is the sub-window that the workspace reports
    // as active.
    QTRY_COMPARE_WITH_TIMEOUT(ui->workspace()->activeSubWindow(), second->parentWidget(), 2000);

    // Opening the single-instance window again activates the one already open.
    QWidget* again = invoke(1);
    EXPECT_EQ(again, first->widget());
    QTRY_COMPARE_WITH_TIMEOUT(ui->workspace()->activeSubWindow(), first, 2000);
    QTRY_VERIFY_WITH_TIMEOUT(within(first, QApplication::focusWidget()), 2000);
    // Sub-windows are not top-level windows, so the host is still the active one.
    EXPECT_TRUE(QApplication::activeWindow() == &host);
}

} // namespace
