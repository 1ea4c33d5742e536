/*
 * Feeds COnOffButton clicks, keys and setter calls, then compares the clicked signal, the stored
 * value and the lit state. Each table row gets a fresh button, so no state passes from one row to
 * the next. The last test sends no input: it sets picture, state and enabling and reads back which
 * sub-image the button picks.
 */
#include "ControlInput.h"

#include "widgets/COnOffButton.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace widgetstest;

// An unbound switch (a tab, a detail button) shows what its window sets; clicks only signal.
TEST(COnOffButton, UnboundSwitchShowsTheStateItsWindowSets)
{
    struct Case {
        const char* what;
        bool inverted;
        std::function<void(COnOffButton&)> input;
        int clicks;
        int value;
        // Held apart from value because inverted logic swaps them: value 0 is on when inverted and
        // off otherwise.
        bool on;
    };
    const Case cases[] = {
        {"off at first", false, [](COnOffButton&) {}, 0, 0, false},
        {"a click signals and keeps the state", false, [](COnOffButton& b) { click(&b, {5, 5}); }, 1, 0, false},
        {"Space signals", false, [](COnOffButton& b) { key(&b, Qt::Key_Space); }, 1, 0, false},
        {"Return does not", false, [](COnOffButton& b) { key(&b, Qt::Key_Return); }, 0, 0, false},
        {"setOn turns it on at the maximum", false, [](COnOffButton& b) { b.setOn(true); }, 0, 1, true},
        {"a click on a lit tab keeps it lit", false, [](COnOffButton& b) { b.setOn(true); click(&b, {5, 5}); }, 1, 1, true},
        {"inverted: on at the minimum", true, [](COnOffButton&) {}, 0, 0, true},
        {"inverted: setOn(false) takes the maximum", true, [](COnOffButton& b) { b.setOn(false); }, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COnOffButton button(nullptr, "button");
        button.resize(31, 10);
        button.setInvertedLogic(c.inverted);
        // The spy is attached before the input runs, so the setOn rows that expect no clicks also
        // show that setting the state from code does not emit clicked.
        QSignalSpy clicks(&button, &COnOffButton::clicked);
        c.input(button);
        EXPECT_EQ(clicks.count(), c.clicks);
        EXPECT_EQ(button.parameterValue(), c.value);
        EXPECT_EQ(button.isOn(), c.on);
    }
}

TEST(COnOffButton, PushOperationOnlyClicks)
{
    COnOffButton button;
    button.resize(31, 10);
    button.setProperty("operation", "Push");
    QSignalSpy clicks(&button, &COnOffButton::clicked);
    click(&button, {5, 5});
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(button.isOn());
    EXPECT_EQ(button.parameterValue(), 0);
}

TEST(COnOffButton, SubImageFollowsStateFocusAndEnabling)
{
    struct Case {
        int count;
        bool on;
        bool enabled;
        int subImage;
    };
    // With six sub-images, index 5 is the disabled look whether on or off; with five, a disabled
    // button keeps its state image, 1 or 0. A single image leaves only index 0, even when on.
    const Case cases[] = {
        {6, false, true, 0}, {6, true, true, 1}, {6, true, false, 5}, {6, false, false, 5},
        {5, true, false, 1}, {5, false, false, 0}, {1, true, true, 0}, {3, true, true, 1},
    };
    for (const Case& c : cases) {
        QPixmap strip(31, 10 * c.count);
        strip.fill(Qt::darkGreen);
        COnOffButton button;
        button.setCombinedImage(strip, c.count);
        button.setOn(c.on);
        button.setEnabled(c.enabled);
        EXPECT_EQ(button.currentSubImage(), c.subImage) << c.count << c.on << c.enabled;
    }
}
