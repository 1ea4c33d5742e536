/*
 * Turns CDial with keys, wheel and drags and checks the value, the tool tip and the sub-image that
 * follow. runDialCases builds a new dial for each row, brings it to 64, applies the row's input
 * and compares the result. Vertical mode is a static setting shared by the dials, so a test that
 * turns it on must turn it off again before it ends.
 */
#include "ControlInput.h"

#include "widgets/CDial.h"

#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>

using namespace widgetstest;

namespace {

// A 40 x 40 dial over 0 to 127 at 64, page step 10.
struct DialCase {
    const char* what;
    bool vertical;
    std::function<void(CDial&)> input;
    // Expected from both parameterValue() and value(), which must agree after the input.
    int shown;
};

void runDialCases(const std::vector<DialCase>& cases, int minimum = 0, int maximum = 127)
{
    for (const DialCase& c : cases) {
        SCOPED_TRACE(c.what);
        CDial::setVerticalMode(c.vertical);
        CDial dial(nullptr, "dial");
        dial.resize(40, 40);
        // The range comes before the 64, so the start value is set against the limits under test
        // and has to lie within them.
        dial.setMinValue(minimum);
        dial.setMaxValue(maximum);
        dial.setPageStep(10);
        dial.setValue(64);
        c.input(dial);
        EXPECT_EQ(dial.parameterValue(), c.shown);
        EXPECT_EQ(dial.value(), c.shown);
    }
    CDial::setVerticalMode(false);
}

} // namespace

TEST(CDial, KeysWheelAndDragsTurnTheKnobWithinItsRange)
{
    // The rotation results fit a 270-degree sweep from lower left to lower right. 9 o'clock is 45
    // degrees in: 127 * 45 / 270 = 21.2, shown as 21. 3 o'clock is 225 degrees in: 105.8, shown as
    // 106. The 90 degrees left at the bottom snap to the nearer end.
    runDialCases({
        {"Up", false, [](CDial& d) { key(&d, Qt::Key_Up); }, 65},
        {"Right", false, [](CDial& d) { key(&d, Qt::Key_Right); }, 65},
        {"Down", false, [](CDial& d) { key(&d, Qt::Key_Down); }, 63},
        {"Left", false, [](CDial& d) { key(&d, Qt::Key_Left); }, 63},
        {"Page Up", false, [](CDial& d) { key(&d, Qt::Key_PageUp); }, 74},
        {"Page Down", false, [](CDial& d) { key(&d, Qt::Key_PageDown); }, 54},
        {"Home", false, [](CDial& d) { key(&d, Qt::Key_Home); }, 0},
        {"End", false, [](CDial& d) { key(&d, Qt::Key_End); }, 127},
        {"Page Up near the top stops at the maximum", false, [](CDial& d) { d.setValue(125); key(&d, Qt::Key_PageUp); }, 127},
        {"Return does nothing", false, [](CDial& d) { key(&d, Qt::Key_Return); }, 64},
        {"a click does nothing", false, [](CDial& d) { click(&d, {30, 10}); }, 64},
        {"a double click does nothing", false, [](CDial& d) { doubleClick(&d, {30, 10}); }, 64},
        {"wheel up one notch", false, [](CDial& d) { wheel(&d, 1); }, 65},
        {"wheel down two notches", false, [](CDial& d) { wheel(&d, -2); }, 62},
        {"two half notches make one step", false, [](CDial& d) { wheelDelta(&d, 60); wheelDelta(&d, 60); }, 65},
        {"drag up", true, [](CDial& d) { drag(&d, {20, 20}, {20, 10}); }, 74},
        {"drag right", true, [](CDial& d) { drag(&d, {20, 20}, {30, 20}); }, 74},
        {"drag down and left", true, [](CDial& d) { drag(&d, {20, 20}, {15, 25}); }, 54},
        {"drag far down stops at the minimum", true, [](CDial& d) { drag(&d, {20, 20}, {20, 400}); }, 0},
        {"rotate to 12 o'clock", false, [](CDial& d) { drag(&d, {5, 5}, {20, 0}); }, 64},
        {"rotate to 9 o'clock", false, [](CDial& d) { drag(&d, {20, 0}, {0, 20}); }, 21},
        {"rotate to 3 o'clock", false, [](CDial& d) { drag(&d, {20, 0}, {40, 20}); }, 106},
        {"rotate into the dead zone left of the bottom", false, [](CDial& d) { drag(&d, {20, 0}, {17, 40}); }, 0},
        {"rotate into the dead zone right of the bottom", false, [](CDial& d) { drag(&d, {20, 0}, {23, 40}); }, 127},
        {"a vertical drag in rotating mode follows the angle", false, [](CDial& d) { drag(&d, {20, 20}, {20, 10}); }, 64},
    });
}

TEST(CDial, DragCoversLargeRangesFasterAndShiftMovesOneValueAPixel)
{
    // Ten pixels add 20 over 0 to 400, two values a pixel, but only 10 with Shift. Over 0 to 127
    // the same drag adds 10 without Shift.
    runDialCases({
                     {"drag up 10 pixels over 0 to 400", true, [](CDial& d) { drag(&d, {20, 20}, {20, 10}); }, 84},
                     {"with Shift", true, [](CDial& d) { drag(&d, {20, 20}, {20, 10}, Qt::ShiftModifier); }, 74},
                 },
                 0, 400);
}

TEST(CDial, NumberToolTipShowsTheValueWhileDragging)
{
    CDial::setVerticalMode(true);
    CDial dial;
    dial.resize(40, 40);
    dial.setNumberToolTip(true);
    dial.show();
    dial.setValue(64);
    // The tip must appear on the press itself, before any move; five pixels up then add 5 to it.
    press(&dial, {20, 20});
    EXPECT_EQ(QToolTip::text(), "64");
    moveTo(&dial, {20, 15});
    EXPECT_EQ(QToolTip::text(), "69");
    release(&dial, {20, 15});
    CDial::setVerticalMode(false);
}

TEST(CDial, SubImageFollowsTheValueAcrossTheRange)
{
    QPixmap strip(10, 290);
    strip.fill(Qt::gray);
    CDial dial;
    dial.setCombinedImage(strip, 29);
    // These pairs fit 28 * value / 127 rounded to the nearest: 2 gives 0.44 and image 0, 3 gives
    // 0.66 and image 1, 125 gives 27.6 and the last image, 28.
    const std::pair<int, int> cases[] = {{0, 0}, {127, 28}, {64, 14}, {2, 0}, {3, 1}, {125, 28}};
    for (const auto& [value, subImage] : cases) {
        dial.setValue(value);
        EXPECT_EQ(dial.currentSubImage(), subImage) << value;
    }
    // The dial still holds 125 here, so the 0 comes from the sub-image count and not from the
    // value.
    dial.setnSubImages(0);
    EXPECT_EQ(dial.currentSubImage(), 0);
}
