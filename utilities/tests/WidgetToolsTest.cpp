/*
 * Checks the grid layout, the in-place number editor and the widget helpers by what they leave in
 * the widget tree. SquareGrid supplies the items the layout asks for and records each request, so
 * that positions and frame size can be compared with worked tables. The editor's box and the cover
 * widget are reached by object name, which makes those names part of what the tests depend on.
 */
#include "utilities/CGridLayout.h"
#include "utilities/CNumEdit.h"
#include "utilities/WidgetTools.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QValidator>

#include <gtest/gtest.h>

namespace {

// Items of 10 x 10; the numbers in `missing` come back null.
class SquareGrid : public NS_Utilities::CGridLayout {
public:
    SquareGrid(QWidget* parent, bool rows, int perLine, QList<int> missing = {})
        : CGridLayout(parent, QPoint(7, 9), 42, 5, perLine, 2, 3, rows, QPoint(4, 4))
        , m_missing(std::move(missing))
    {
    }
    QList<QPoint> positions;
    QList<int> arguments;

protected:
    // The argument is recorded before the null return, so a missing number still counts as a
    // request, while positions holds only items really made. The frame becomes the item's parent
    // and so owns it.
    QWidget* createItem(QFrame* frame, const QPoint& position, int number, int factoryArgument) override
    {
        arguments.append(factoryArgument);
        if (m_missing.contains(number))
            return nullptr;
        positions.append(position);
        auto* item = new QWidget(frame);
        item->setGeometry(QRect(position, QSize(10, 10)));
        return item;
    }

private:
    QList<int> m_missing;
};

TEST(CGridLayout, LaysItemsOutInRowsOrColumnsAndSizesTheFrame)
{
    struct Case {
        bool rows;
        int perLine;
        QList<int> missing;
        QList<QPoint> positions;
        QSize frame;
    };
    // Items step by 10 + 2 across and 10 + 3 down from (4, 4). In the first case x is 4 or 16 and
    // y is 4, 17 or 30, so the frame ends at 16 + 10 = 26 and 30 + 10 = 40. In the last case the
    // next item would start at x = 64, which gives a width of 64 + 10 = 74.
    const Case cases[] = {
        {true, 2, {}, {{4, 4}, {16, 4}, {4, 17}, {16, 17}, {4, 30}}, {26, 40}},
        {false, 2, {}, {{4, 4}, {4, 17}, {16, 4}, {16, 17}, {28, 4}}, {38, 27}},
        // A missing item leaves its place to the next one, but still counts towards its line.
        {true, 2, {2}, {{4, 4}, {16, 4}, {28, 4}, {4, 17}}, {38, 27}},
        // No complete line: the extent runs from where the next item would go.
        {true, 0, {}, {{4, 4}, {16, 4}, {28, 4}, {40, 4}, {52, 4}}, {74, 14}},
    };
    for (const Case& c : cases) {
        QWidget parent;
        SquareGrid grid(&parent, c.rows, c.perLine, c.missing);
        QList<QWidget*> created;
        QObject::connect(&grid, &NS_Utilities::CGridLayout::widgetCreated, [&](QWidget* item) { created.append(item); });
        // The group is built by this call, after construction, so the virtual createItem reaches
        // SquareGrid and the connection above catches the signals.
        QWidget* frame = grid.createGroup(nullptr);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->parentWidget(), &parent);
        EXPECT_EQ(grid.positions, c.positions);
        EXPECT_EQ(frame->geometry(), QRect(QPoint(7, 9), c.frame));
        EXPECT_EQ(grid.arguments, QList<int>(5, 42));
        ASSERT_EQ(created.size(), 5);
        // A missing item is announced as well, so a receiver of widgetCreated has to cope with
        // nullptr.
        EXPECT_EQ(created.count(nullptr), c.missing.size());
        EXPECT_EQ(static_cast<QFrame*>(frame)->frameShape(), QFrame::NoFrame);
    }
    EXPECT_STREQ(NS_Utilities::CGridLayout::staticMetaObject.className(), "NS_Utilities::CGridLayout");
}

class NumEditTest : public ::testing::Test {
protected:
    NumEditTest()
    {
        // A child is visible only while its ancestors are, so the owner must be shown before the
        // tests can check the box's visibility.
        owner.resize(60, 20);
        owner.show();
        owner.activateWindow();
    }
    QLineEdit* box() { return owner.findChild<QLineEdit*>("private.orvane/fw/dynamic_edit_control"); }

    QWidget owner;
    NS_Utilities::CNumEdit edit{&owner, "level edit"};
};

TEST_F(NumEditTest, ShowsTheNumberPartSelectedInOneBoxPerOwner)
{
    struct Case {
        QString text;
        const char* format;
        QString shown;
    };
    // The unit is dropped and the number formatted: "12.5 dB" gives "12.5", and "Off", which holds
    // no number, gives "0.0". The euro text is kept as it stands instead of becoming "1.0".
    const Case cases[] = {
        {"12.5 dB", "%.1f", "12.5"},
        {"-3", "%+.0f", "-3"},
        {"Off", "%.1f", "0.0"},
        {"1 \u20ac", "%.1f", "1 \u20ac"},
    };
    for (const Case& c : cases) {
        edit.doEdit(c.text, c.format);
        ASSERT_NE(box(), nullptr);
        EXPECT_EQ(box()->text(), c.shown);
        EXPECT_EQ(box()->selectedText(), c.shown);
        EXPECT_TRUE(box()->isVisible());
    }
    QLineEdit* first = box();
    EXPECT_EQ(first->geometry(), owner.rect());
    EXPECT_EQ(first->maxLength(), 5);
    EXPECT_FALSE(first->hasFrame());
    EXPECT_EQ(first->alignment(), Qt::AlignCenter);
    EXPECT_EQ(first->focusPolicy(), Qt::ClickFocus);
    auto* validator = qobject_cast<const QDoubleValidator*>(first->validator());
    ASSERT_NE(validator, nullptr);
    EXPECT_DOUBLE_EQ(validator->top(), 99999.9);
    EXPECT_EQ(validator->decimals(), 5);

    // An editor with another name but the same owner takes over the existing box, so the latest
    // doEdit decides what it shows.
    NS_Utilities::CNumEdit second(&owner, "pan edit");
    second.doEdit("7", "%.0f");
    EXPECT_EQ(owner.findChildren<QLineEdit*>().size(), 1);
    EXPECT_EQ(box(), first);
    EXPECT_EQ(first->text(), "7");
}

TEST_F(NumEditTest, ReturnProposesTheNumberAndHidesTheBox)
{
    QSignalSpy proposed(&edit, &NS_Utilities::CNumEdit::numberProposed);
    edit.doEdit("0", "%.0f");
    box()->setText("42");
    QTest::keyClick(box(), Qt::Key_Return);
    ASSERT_EQ(proposed.size(), 1);
    EXPECT_DOUBLE_EQ(proposed[0].at(0).toDouble(), 42.0);
    EXPECT_FALSE(box()->isVisible());

    edit.doEdit("0", "%.0f");
    // setText bypasses the validator. A lone minus is not acceptable input, so QLineEdit would not
    // emit returnPressed for it; calling acceptInput directly shows that unreadable text is
    // proposed as 0.
    box()->setText("-");
    edit.acceptInput();
    ASSERT_EQ(proposed.size(), 2);
    EXPECT_DOUBLE_EQ(proposed[1].at(0).toDouble(), 0.0);
}

TEST_F(NumEditTest, AbortHidesTheBoxWithoutAProposal)
{
    QSignalSpy proposed(&edit, &NS_Utilities::CNumEdit::numberProposed);
    edit.doEdit("5", "%.0f");
    edit.abortInput();
    EXPECT_FALSE(box()->isVisible());
    EXPECT_TRUE(proposed.isEmpty());

    // Without an owner there is no widget to hold a box, and both calls must still return
    // normally.
    NS_Utilities::CNumEdit orphan(nullptr, "no owner");
    orphan.doEdit("5", "%.0f");
    orphan.acceptInput();
}

TEST(NumberOfWidgets, CountsTheWidgetAndItsDescendants)
{
    QWidget top;
    auto* middle = new QWidget(&top);
    new QWidget(middle);
    // A plain QObject child is not a widget, so the count stays at top, middle and the inner
    // widget: 3.
    new QObject(&top);
    EXPECT_EQ(NS_Utilities::numberOfWidgets(&top), 3);
    EXPECT_EQ(NS_Utilities::numberOfWidgets(nullptr), QApplication::allWidgets().size());
}

TEST(HideShowWidgets, CoversAWidgetOnceAndUncoversIt)
{
    QWidget widget;
    widget.resize(30, 20);
    auto* a = new QWidget(&widget);
    auto* b = new QWidget(&widget);
    widget.show();
    auto cover = [&] { return widget.findChild<QWidget*>("1976_disabled_widget_name_1965"); };

    NS_Utilities::hideShowWidgets(true, &widget, false);
    ASSERT_NE(cover(), nullptr);
    EXPECT_TRUE(cover()->isVisible());
    EXPECT_EQ(cover()->geometry(), widget.rect());
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
    // The cache key identifies the pixmap's contents. An equal key after the second call shows
    // that the picture was not taken again, at a time when the children are already hidden behind
    // the cover.
    const qint64 picture = cover()->palette().brush(QPalette::Window).texture().cacheKey();

    NS_Utilities::hideShowWidgets(true, &widget, false);
    EXPECT_EQ(widget.findChildren<QWidget*>("1976_disabled_widget_name_1965").size(), 1);
    EXPECT_EQ(cover()->palette().brush(QPalette::Window).texture().cacheKey(), picture);

    // Uncovering without the remove flag only hides the cover, which stays a child of the widget.
    // With the flag, as below, it is gone from the tree as soon as the call returns.
    NS_Utilities::hideShowWidgets(false, &widget, false);
    EXPECT_FALSE(cover()->isVisible());
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isVisible());

    NS_Utilities::hideShowWidgets(false, &widget, true);
    EXPECT_EQ(cover(), nullptr);
    EXPECT_TRUE(widget.isVisible());
}

TEST(HideShowWidgets, DisableWithRemoveDeletesTheWidgetLater)
{
    QPointer<QWidget> widget = new QWidget;
    NS_Utilities::hideShowWidgets(true, widget, false);
    // With both flags true the cover goes at once, but the widget itself is only scheduled for
    // deletion, so the next two checks can still use it.
    NS_Utilities::hideShowWidgets(true, widget, true);
    ASSERT_FALSE(widget.isNull());
    EXPECT_EQ(widget->findChild<QWidget*>("1976_disabled_widget_name_1965"), nullptr);
    // No event loop runs here, so the test delivers the pending deletion itself; the QPointer then
    // becomes null on its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widget.isNull());
    NS_Utilities::hideShowWidgets(true, nullptr, false);
}

} // namespace
