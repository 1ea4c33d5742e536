/*
 * Drives CPopup and CPullDownMenu by key and wheel, and the popup by mouse too, and checks value,
 * shown text and emitted selections. Both number their entries from the minimum, and setting the
 * entries also moves the maximum. Each popup case starts from C, which the loop reaches with two
 * Down keys before it attaches the spy, so only the case's own input is recorded.
 */
#include "ControlInput.h"

#include "widgets/CPopup.h"
#include "widgets/CPullDownMenu.h"

#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace widgetstest;

namespace {

// Popup over "A;B;C;D;E;" with the minimum 5, showing C (7).
struct PopupCase {
    const char* what;
    std::function<void(CPopup&)> input;
    int value;
    const char* text;
    // Arguments of selectionChanged in the order emitted; empty when the input must not signal.
    QList<int> selections;
};

} // namespace

TEST(CPopup, LabelIStandsForTheMinimumPlusIAndUserChoicesEmitTheSelection)
{
    // A step that changes no value emits nothing: three Ups from 7 give 6 and 5, and the third
    // adds no entry.
    const PopupCase cases[] = {
        {"nothing", [](CPopup&) {}, 7, "C", {}},
        {"Down steps to the next label", [](CPopup& p) { key(&p, Qt::Key_Down); }, 8, "D", {8}},
        {"Up to the previous", [](CPopup& p) { key(&p, Qt::Key_Up); }, 6, "B", {6}},
        {"wheel up goes up", [](CPopup& p) { wheel(&p, 1); }, 6, "B", {6}},
        {"Up past the first label stays", [](CPopup& p) { key(&p, Qt::Key_Up); key(&p, Qt::Key_Up); key(&p, Qt::Key_Up); }, 5, "A", {6, 5}},
        {"list opened with Return, two down, chosen with Return",
         [](CPopup& p) {
             key(&p, Qt::Key_Return);
             QWidget* list = p.openedList();
             // A failed ASSERT leaves only this lambda; the checks in the loop still run.
             ASSERT_NE(list, nullptr);
             key(list, Qt::Key_Down);
             key(list, Qt::Key_Down);
             key(list, Qt::Key_Return);
         },
         9, "E", {9}},
        {"choosing the shown label again changes nothing",
         [](CPopup& p) {
             click(&p, {5, 5});
             key(p.openedList(), Qt::Key_Space);
         },
         7, "C", {}},
        {"Escape closes the list without a choice",
         [](CPopup& p) {
             click(&p, {5, 5});
             // Moves only the mark within the list; the value waits for a choice, and Escape drops
             // the move.
             key(p.openedList(), Qt::Key_Down);
             key(p.openedList(), Qt::Key_Escape);
         },
         7, "C", {}},
        {"a click on the first item of a two-column list",
         [](CPopup& p) {
             // Five labels in two columns fill three rows downwards: A, B, C on the left, D, E on
             // the right. A sixth of the height is the middle of the first row.
             p.setColumnsCount(2);
             click(&p, {5, 5});
             QWidget* list = p.openedList();
             ASSERT_NE(list, nullptr);
             // Three rows of equal cells, the first column left.
             click(list, {3, list->height() / 6});
         },
         5, "A", {5}},
        {"a click on the last item, second column, second row",
         [](CPopup& p) {
             p.setColumnsCount(2);
             click(&p, {5, 5});
             QWidget* list = p.openedList();
             // Three quarters across is the middle of the second column, and half way down is the
             // middle of the second row, which holds E.
             click(list, {list->width() * 3 / 4, list->height() / 2});
         },
         9, "E", {9}},
    };
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* popup = new CPopup(&window, "popup");
        popup->setGeometry(0, 0, 60, 11);
        window.show();
        popup->setMinValue(5);
        // The closing semicolon ends E and adds no sixth label, so the maximum is 5 + 5 - 1 = 9.
        popup->setLabels("A;B;C;D;E;");
        EXPECT_EQ(popup->parameterMaximum(), 9);
        key(popup, Qt::Key_Down);
        key(popup, Qt::Key_Down);
        QSignalSpy selections(popup, &CPopup::selectionChanged);
        c.input(*popup);
        EXPECT_EQ(popup->parameterValue(), c.value);
        EXPECT_EQ(popup->currentText(), c.text);
        QList<int> emitted;
        for (const QList<QVariant>& arguments : selections)
            emitted.append(arguments.at(0).toInt());
        EXPECT_EQ(emitted, c.selections);
        if (QWidget* list = popup->openedList())
            list->close();
    }
}

TEST(CPopup, ValueWithoutALabelShowsItsNumber)
{
    CPopup popup;
    popup.setLabels("Off;On;");
    // The two labels put the maximum at 1, so 4 has to be set after them to leave 2 to 4 without a
    // label.
    popup.setMaxValue(4);
    key(&popup, Qt::Key_End);
    // Four Downs reach 4 even from 0, so the result does not depend on where End stops.
    for (int i = 0; i < 4; ++i)
        key(&popup, Qt::Key_Down);
    EXPECT_EQ(popup.parameterValue(), 4);
    EXPECT_EQ(popup.currentText(), "4");
}

TEST(CPullDownMenu, ItemIStandsForTheMinimumPlusI)
{
    CPullDownMenu menu(nullptr, "menu");
    menu.setMinValue(10);
    menu.setMenuItemList("Ten;Eleven;Twelve;");
    EXPECT_EQ(menu.count(), 3);
    EXPECT_EQ(menu.parameterMaximum(), 12);
    EXPECT_EQ(menu.currentText(), "Ten");
    key(&menu, Qt::Key_Down);
    EXPECT_EQ(menu.parameterValue(), 11);
    // One notch down moves one item on, from 11 to 12, the same way as the Down key.
    wheel(&menu, -1);
    EXPECT_EQ(menu.parameterValue(), 12);
    EXPECT_EQ(menu.currentText(), "Twelve");
    menu.setMenuItemList("");
    EXPECT_EQ(menu.count(), 0);
}
