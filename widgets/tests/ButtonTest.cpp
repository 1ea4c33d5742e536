#include "ControlInput.h"

#include "widgets/COnOffButton.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace widgetstest;

TEST(COnOffButton, ClicksAndSpaceSwitchTheParameterBetweenItsEnds)
{
    struct Case {
        const char* what;
        bool inverted;
        int maximum;
        int start;
        std::function<void(COnOffButton&)> input;
        int value;
        bool on;
    };
    const Case cases[] = {
        {"off at the minimum", false, 1, 0, [](COnOffButton&) {}, 0, false},
        {"a click turns it on", false, 1, 0, [](COnOffButton& b) { click(&b, {5, 5}); }, 1, true},
        {"two clicks turn it off again", false, 1, 0, [](COnOffButton& b) { click(&b, {5, 5}); click(&b, {5, 5}); }, 0, false},
        {"Space switches", false, 1, 0, [](COnOffButton& b) { key(&b, Qt::Key_Space); }, 1, true},
        {"Return does not", false, 1, 0, [](COnOffButton& b) { key(&b, Qt::Key_Return); }, 0, false},
        {"on writes the maximum", false, 3, 0, [](COnOffButton& b) { click(&b, {5, 5}); }, 3, true},
        {"inverted: on at the minimum", true, 1, 0, [](COnOffButton&) {}, 0, true},
        {"inverted: a click writes the maximum and turns it off", true, 1, 0, [](COnOffButton& b) { click(&b, {5, 5}); }, 1, false},
        {"inverted: setOn writes the minimum", true, 1, 1, [](COnOffButton& b) { b.setOn(true); }, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COnOffButton button(nullptr, "button");
        button.resize(31, 10);
        button.setMaxValue(c.maximum);
        button.setOn(c.start > 0);
        button.setInvertedLogic(c.inverted);
        c.input(button);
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
