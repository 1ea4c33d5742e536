/*
 * Drives a fader and a text slider with simulated mouse, wheel and key input and checks the value
 * each ends up with. The input tests are tables: every row holds a label, an action and the
 * expected value, and the loop applies the action to a newly built control, so rows don't depend
 * on one another. The remaining tests check the fader's default range, thumb position and tool
 * tip, and how the slider turns its value into text.
 */
#include "ControlInput.h"

#include "widgets/CFader.h"
#include "widgets/CTextSlider.h"

#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>

using namespace widgetstest;

namespace {

// Templated on the control so that a row's lambda receives the concrete type and can call its own
// setters, such as setClickStepping, before sending input.
template <typename Control>
struct SliderCase {
    const char* what;
    std::function<void(Control&)> input;
    int shown;
};

// 20 x 132 with the maximum on top; over 0 to 119 the default thumb (13 pixels) travels one value
// a pixel.
std::unique_ptr<CFader> makeFader(bool flipped, int maximum)
{
    auto fader = std::make_unique<CFader>(nullptr, "fader");
    fader->resize(20, 132);
    // Flipped, the value 60 puts the thumb's top at 119 - 60 = 59, so it covers y 59 to 71 and the
    // drags that start at y 62 grab it instead of pressing the track.
    fader->setFlipValues(flipped);
    fader->setMaxValue(maximum);
    fader->setValue(60);
    return fader;
}

} // namespace

TEST(CFader, DragWheelAndKeysMoveTheThumb)
{
    const SliderCase<CFader> cases[] = {
        {"Up raises a flipped fader", [](CFader& f) { key(&f, Qt::Key_Up); }, 61},
        {"Down lowers it", [](CFader& f) { key(&f, Qt::Key_Down); }, 59},
        {"Page Up", [](CFader& f) { key(&f, Qt::Key_PageUp); }, 70},
        {"End", [](CFader& f) { key(&f, Qt::Key_End); }, 119},
        {"Return does nothing", [](CFader& f) { key(&f, Qt::Key_Return); }, 60},
        {"wheel up", [](CFader& f) { wheel(&f, 3); }, 63},
        {"thumb dragged up 10 pixels", [](CFader& f) { drag(&f, {10, 62}, {10, 52}); }, 70},
        {"thumb dragged down 10 pixels", [](CFader& f) { drag(&f, {10, 62}, {10, 72}); }, 50},
        {"a press on the track's top takes the thumb there", [](CFader& f) { click(&f, {10, 0}); }, 119},
        {"a press at the bottom", [](CFader& f) { click(&f, {10, 131}); }, 0},
        {"dragged past the top stops at the maximum", [](CFader& f) { drag(&f, {10, 62}, {10, -300}); }, 119},
    };
    for (const auto& c : cases) {
        // Adds the row's label to a failure message; EXPECT_EQ doesn't stop the test, so later
        // rows still run.
        SCOPED_TRACE(c.what);
        auto fader = makeFader(true, 119);
        c.input(*fader);
        EXPECT_EQ(fader->parameterValue(), c.shown);
    }
}

TEST(CFader, UnflippedFaderHasItsMinimumOnTopAndKeysFollowTheThumb)
{
    auto fader = makeFader(false, 119);
    // Without flipping, the thumb's top equals the value. Key_Up still moves the thumb up, which
    // here lowers the value from 60 to 59.
    EXPECT_EQ(fader->thumbRect().top(), 60);
    key(fader.get(), Qt::Key_Up);
    EXPECT_EQ(fader->parameterValue(), 59);
    click(fader.get(), {10, 0});
    EXPECT_EQ(fader->parameterValue(), 0);
}

TEST(CFader, RangeIs0To255UntilBoundAndTheToolTipShowsTheValueWhileDragging)
{
    CFader fader;
    // The default range has to be read before setMaxValue narrows it.
    EXPECT_EQ(fader.minimum(), 0);
    EXPECT_EQ(fader.maximum(), 255);
    fader.resize(20, 132);
    fader.setMaxValue(119);
    fader.setFlipValues(true);
    fader.setNumberToolTip(true);
    fader.show();
    fader.setValue(60);
    // Press, move and release are sent separately so that the tool tip can be read while the
    // button is still down. Ten pixels up from 60 gives 70.
    press(&fader, {10, 62});
    moveTo(&fader, {10, 52});
    EXPECT_EQ(QToolTip::text(), "70");
    release(&fader, {10, 52});
}

TEST(CTextSlider, ClicksDragsWheelAndKeysStepTheValue)
{
    // Rows start from 64 on a slider 56 pixels wide, whose halves meet at x 28. An ordinary drag
    // scales the range to the width: 20 pixels add about 20 * 127 / 56 = 45, giving 109. With
    // Shift, 10 pixels to the left take off exactly 10.
    const SliderCase<CTextSlider> cases[] = {
        {"click stepping: left half", [](CTextSlider& s) { s.setClickStepping(true); click(&s, {10, 5}); }, 63},
        {"click stepping: right half", [](CTextSlider& s) { s.setClickStepping(true); click(&s, {50, 5}); }, 65},
        {"a small wobble is still a click", [](CTextSlider& s) { s.setClickStepping(true); drag(&s, {50, 5}, {48, 5}); }, 65},
        {"a click at the left end takes the minimum", [](CTextSlider& s) { click(&s, {0, 5}); }, 0},
        {"a click at the right end takes the maximum", [](CTextSlider& s) { click(&s, {55, 5}); }, 127},
        {"drag right across a third of the width", [](CTextSlider& s) { drag(&s, {20, 5}, {40, 5}); }, 109},
        {"drag left with Shift, one value a pixel", [](CTextSlider& s) { drag(&s, {30, 5}, {20, 5}, Qt::ShiftModifier); }, 54},
        {"wheel down", [](CTextSlider& s) { wheel(&s, -1); }, 63},
        {"Right", [](CTextSlider& s) { key(&s, Qt::Key_Right); }, 65},
        {"Page Down", [](CTextSlider& s) { key(&s, Qt::Key_PageDown); }, 54},
        {"Enter does nothing", [](CTextSlider& s) { key(&s, Qt::Key_Enter); }, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTextSlider slider(nullptr, "slider", {});
        slider.resize(56, 11);
        slider.setValue(64);
        c.input(slider);
        EXPECT_EQ(slider.parameterValue(), c.shown);
    }
}

TEST(CTextSlider, ShowsTheValueInItsFormatDividedByTheRangeDivisor)
{
    struct Case {
        const char* format;
        double divisor;
        const char* text;
    };
    // The text shows 64 divided by the divisor: 64 / 10 gives 6.4, padded to five characters by
    // %5.1f. A divisor of 0 leaves the value undivided.
    const Case cases[] = {
        {"%3.2f", 1, "64.00"},
        {"%3.2f", 2, "32.00"},
        {"%d", 1, "64"},
        {"%+d dB", 4, "+16 dB"},
        {"%5.1f%%", 10, "  6.4%"},
        {"%e", 1, "6.400000e+01"},
        {"%3.2f", 0, "64.00"},
        // Only one number is formatted; other conversions stay as they are written.
        {"%s %n %d %d", 1, "%s %n 64 %d"},
        // Width and precision are cut to 40.
        {"%999999.99999f", 1, "64.0000000000000000000000000000000000000000"},
        {"no number", 1, "no number"},
    };
    // One slider serves all rows, since each pass sets both the format and the divisor and the
    // value stays 64.
    CTextSlider slider;
    slider.setValue(64);
    for (const Case& c : cases) {
        slider.setFormatLabel(c.format);
        slider.setRangeDiv(c.divisor);
        EXPECT_EQ(slider.displayText(), c.text) << c.format;
    }
}
