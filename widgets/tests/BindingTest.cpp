// Controls bound to a parameter of a memory-API server double: what the user does becomes writes
// of the parameter (only of values that change), and changes of the memory become what the
// control shows, clamped to the parameter's range and never written back.

#include "ControlInput.h"

#include "MemAPIDouble.h"
#include "memapi/ProxyTree.h"

#include "widgets/CDial.h"
#include "widgets/CFader.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPopup.h"
#include "widgets/CPullDownMenu.h"
#include "widgets/CTextSlider.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace widgetstest;

namespace {

// Part 3's pan: hi 0x37, mid 2, lo 0x0E.
constexpr int kHi = 0x37, kMid = 2, kLo = 0x0E;
// The same three numbers as two hex digits each, in the order hi, mid, lo. It has to change
// together with the constants, because writtenValues checks each write against them.
const QString kAddress = QStringLiteral("37020E");

// Sets the address, connects, and then lets process fetch the parameter's range and value, so the
// control shows the memory before a test acts on it.
void bind(MemAPIDouble& server, CProxyControl& control)
{
    control.setNamedAddress(kAddress);
    server.MAPI_connectProxy(&control, 2);
    control.process(nullptr, 0, 1);
}

// Returns the written values in order and fails the running test for a write that went to another
// address, so callers need to compare values only.
std::vector<LONG> writtenValues(const MemAPIDouble& server)
{
    std::vector<LONG> values;
    for (const MemAPIDouble::Write& w : server.writes) {
        EXPECT_EQ(std::tie(w.hi, w.mid, w.lo), std::tie(kHi, kMid, kLo));
        values.push_back(w.value);
    }
    return values;
}

// Makes the control, binds it over (minimum, maximum) with `memory` in the parameter, runs the
// input and checks the writes and what the control shows.
template <typename Control>
struct BoundCase {
    const char* what;
    LONG memory;
    std::function<void(Control&)> input;
    // Expected writes, complete and in order; empty means the input must not write.
    std::vector<LONG> writes;
    std::function<void(const Control&)> check;
};

// Runs each case with a fresh server and control, so the writes of one case do not show up in
// another. prepare runs before binding, which lets a test show that the parameter's range replaces
// one set on the control.
template <typename Control>
void runBound(const std::vector<BoundCase<Control>>& cases, LONG minimum, LONG maximum, QSize size,
              const std::function<void(Control&)>& prepare = {})
{
    for (const BoundCase<Control>& c : cases) {
        SCOPED_TRACE(c.what);
        MemAPIDouble server;
        server.minimum = minimum;
        server.maximum = maximum;
        server.values[{kHi, kMid, kLo}] = c.memory;
        Control control;
        control.resize(size);
        if (prepare)
            prepare(control);
        bind(server, control);
        // Without a binding no write could happen, and the cases expecting none would pass for the
        // wrong reason.
        ASSERT_TRUE(control.isBound());
        c.input(control);
        EXPECT_EQ(writtenValues(server), c.writes);
        c.check(control);
    }
}

auto shows(int value)
{
    return [value](const CProxyControl& control) { EXPECT_EQ(control.parameterValue(), value); };
}

} // namespace

TEST(BoundControls, DialWritesWhatTheUserTurnsAndOnlyChanges)
{
    // A static setting shared by every dial, so the end of the test puts it back.
    CDial::setVerticalMode(true);
    // The expected writes follow the steps: one for an arrow key or a wheel notch, ten for a page,
    // and one per pixel of the drag, whose write of 74 on the way shows that it does not wait for
    // the release. The last two cases clamp only what is shown; nothing is written, so memory
    // keeps 300 and -4.
    runBound<CDial>(
        {
            {"bound: shows the memory", 64, [](CDial&) {}, {}, shows(64)},
            {"Up", 64, [](CDial& d) { key(&d, Qt::Key_Up); }, {65}, shows(65)},
            {"Page Up", 64, [](CDial& d) { key(&d, Qt::Key_PageUp); }, {74}, shows(74)},
            {"wheel down", 64, [](CDial& d) { wheel(&d, -1); }, {63}, shows(63)},
            {"a drag writes as it goes", 64, [](CDial& d) { drag(&d, {20, 20}, {20, 0}); }, {74, 84}, shows(84)},
            {"End twice writes once", 64, [](CDial& d) { key(&d, Qt::Key_End); key(&d, Qt::Key_End); }, {127}, shows(127)},
            {"Up at the maximum writes nothing", 127, [](CDial& d) { key(&d, Qt::Key_Up); }, {}, shows(127)},
            {"Return writes nothing", 64, [](CDial& d) { key(&d, Qt::Key_Return); }, {}, shows(64)},
            {"a click writes nothing", 64, [](CDial& d) { click(&d, {20, 20}); }, {}, shows(64)},
            {"memory above the range shows the maximum, unwritten", 300, [](CDial&) {}, {}, shows(127)},
            {"memory below it shows the minimum", -4, [](CDial&) {}, {}, shows(0)},
        },
        0, 127, {40, 40});
    CDial::setVerticalMode(false);
}

TEST(BoundControls, RangeComesFromTheParameter)
{
    // The maximum of 10 set before binding must give way to the parameter's -64..63, so End writes
    // 63.
    runBound<CDial>({{"Home", 0, [](CDial& d) { key(&d, Qt::Key_Home); }, {-64}, shows(-64)},
                     {"End", 0, [](CDial& d) { key(&d, Qt::Key_End); }, {63}, shows(63)}},
                    -64, 63, {40, 40}, [](CDial& d) { d.setMaxValue(10); });
}

TEST(BoundControls, FaderAndTextSliderWriteTheirMoves)
{
    // Flipped, the maximum is at the top: a press at y 0 goes from 10 to 255 in a single write.
    runBound<CFader>({{"thumb pressed at the top", 10, [](CFader& f) { click(&f, {10, 0}); }, {255}, shows(255)},
                      {"Down", 10, [](CFader& f) { key(&f, Qt::Key_Down); }, {9}, shows(9)},
                      {"memory out of range", 999, [](CFader&) {}, {}, shows(255)}},
                     0, 255, {20, 132}, [](CFader& f) { f.setFlipValues(true); });
    // At x 50 of 56 a jump would give 9, since 50/55 of the range rounds to that; the expected 6
    // shows a step.
    runBound<CTextSlider>({{"click stepping right", 5, [](CTextSlider& s) { click(&s, {50, 5}); }, {6}, shows(6)},
                           {"wheel up", 5, [](CTextSlider& s) { wheel(&s, 1); }, {6}, shows(6)},
                           {"its text is the parameter's value text", 5, [](CTextSlider&) {}, {},
                            [](const CTextSlider& s) { EXPECT_EQ(s.displayText(), "5"); }}},
                          0, 10, {56, 11}, [](CTextSlider& s) {
                              s.setClickStepping(true);
                              // Table text wins over the format, which is why the text case
                              // expects "5" and not "5.00".
                              s.setUseTableId(true);
                              s.setTableId(0);
                              s.setFormatLabel("%3.2f");
                          });
}

TEST(BoundControls, OnOffButtonFollowsItsLogic)
{
    auto on = [](bool expected) { return [expected](const COnOffButton& b) { EXPECT_EQ(b.isOn(), expected); }; };
    const std::vector<BoundCase<COnOffButton>> normal = {
        {"off at 0", 0, [](COnOffButton&) {}, {}, on(false)},
        {"on at 1", 1, [](COnOffButton&) {}, {}, on(true)},
        {"a click writes 1", 0, [](COnOffButton& b) { click(&b, {5, 5}); }, {1}, on(true)},
        {"Space writes 0", 1, [](COnOffButton& b) { key(&b, Qt::Key_Space); }, {0}, on(false)},
        {"Return writes nothing", 1, [](COnOffButton& b) { key(&b, Qt::Key_Return); }, {}, on(true)},
    };
    runBound<COnOffButton>(normal, 0, 1, {31, 10});
    // Inversion changes how a memory value is read, not which values are written: 0 is on and 1 is
    // off. setOn takes the state, so setOn(true) writes 0.
    const std::vector<BoundCase<COnOffButton>> inverted = {
        {"on at 0", 0, [](COnOffButton&) {}, {}, on(true)},
        {"off at 1", 1, [](COnOffButton&) {}, {}, on(false)},
        {"a click writes 1 and turns off", 0, [](COnOffButton& b) { click(&b, {5, 5}); }, {1}, on(false)},
        {"a click writes 0 and turns on", 1, [](COnOffButton& b) { click(&b, {5, 5}); }, {0}, on(true)},
        {"setOn(true) writes 0", 1, [](COnOffButton& b) { b.setOn(true); }, {0}, on(true)},
        {"setOn(false) where off writes nothing", 1, [](COnOffButton& b) { b.setOn(false); }, {}, on(false)},
    };
    runBound<COnOffButton>(inverted, 0, 1, {31, 10}, [](COnOffButton& b) { b.setInvertedLogic(true); });
}

TEST(BoundControls, PopupAndPullDownItemsStandForTheMinimumPlusI)
{
    auto text = [](const char* expected) { return [expected](const CPopup& p) { EXPECT_EQ(p.currentText(), expected); }; };
    // Item i stands for 3 + i: 5 selects index 2, "C", and Down writes 6. 99 is clamped to 7,
    // which is index 4, "E".
    runBound<CPopup>(
        {
            {"memory 5 over the minimum 3 is the third label", 5, [](CPopup&) {}, {}, text("C")},
            {"Down writes the minimum + 3", 5, [](CPopup& p) { key(&p, Qt::Key_Down); }, {6}, text("D")},
            {"the list's first item writes the minimum", 5,
             [](CPopup& p) {
                 key(&p, Qt::Key_Space);
                 key(p.openedList(), Qt::Key_Home);
                 key(p.openedList(), Qt::Key_Return);
             },
             {3}, text("A")},
            {"memory past the range shows the last value's label", 99, [](CPopup&) {}, {}, text("E")},
        },
        3, 7, {60, 11}, [](CPopup& p) { p.setLabels("A;B;C;D;E;"); });

    // The items are set while the control is unbound, which fits its range to 0..2; binding then
    // replaces that with 3..5, so the same items stand for 3, 4 and 5.
    runBound<CPullDownMenu>({{"memory 4 is the second item", 4, [](CPullDownMenu&) {}, {},
                              [](const CPullDownMenu& m) { EXPECT_EQ(m.currentText(), "Four"); }},
                             {"Down writes 5", 4, [](CPullDownMenu& m) { key(&m, Qt::Key_Down); }, {5},
                              [](const CPullDownMenu& m) { EXPECT_EQ(m.currentText(), "Five"); }}},
                            3, 5, {80, 20}, [](CPullDownMenu& m) { m.setMenuItemList("Three;Four;Five;"); });
}

TEST(BoundControls, PopupSignalsItsSelectionAfterTheWrite)
{
    MemAPIDouble server;
    server.maximum = 2;
    CPopup popup;
    popup.setLabels("a;b;c;");
    bind(server, popup);
    std::vector<std::pair<int, size_t>> seen;
    // Records the number of writes at the moment of the signal, so the pair also shows which came
    // first.
    QObject::connect(&popup, &CPopup::selectionChanged, [&](int value) { seen.emplace_back(value, server.writes.size()); });
    key(&popup, Qt::Key_Down);
    // A change from memory, not from the user: the label follows, but no second signal may appear.
    server.values[{kHi, kMid, kLo}] = 0;
    server.notifyObservers(MAPI_addressKey(kHi, kMid, kLo), nullptr);
    EXPECT_EQ(popup.currentText(), "a");
    EXPECT_EQ(seen, (std::vector<std::pair<int, size_t>>{{1, 1}}));
}

TEST(BoundControls, ChangesInMemoryRedrawWithoutWritingBack)
{
    CDial::setVerticalMode(false);
    MemAPIDouble server;
    server.values[{kHi, kMid, kLo}] = 64;
    CDial dial;
    dial.setCombinedImage(QPixmap(10, 290), 29);
    bind(server, dial);
    const unsigned key = MAPI_addressKey(kHi, kMid, kLo);
    // 128 and -1 lie just outside the range and must show its nearest end.
    const std::pair<LONG, int> cases[] = {{100, 100}, {0, 0}, {127, 127}, {128, 127}, {-1, 0}, {33, 33}};
    for (const auto& [memory, shown] : cases) {
        server.values[{kHi, kMid, kLo}] = memory;
        server.queueAlert(key);
        server.MAPI_serviceFrequentTasks();
        EXPECT_EQ(dial.parameterValue(), shown) << memory;
        EXPECT_EQ(dial.value(), shown) << memory;
        // The values 0 to 127 spread over sub-images 0 to 28, and adding 63 rounds to the nearest:
        // 100 gives 2863 / 127, image 22.
        EXPECT_EQ(dial.currentSubImage(), (shown * 28 + 63) / 127) << memory;
    }
    EXPECT_TRUE(server.writes.empty());
}

TEST(BoundControls, TheNotificationOfItsOwnWriteDoesNotReenterTheControl)
{
    // A server that tells every observer of the address, the writer too, inside the write.
    class EchoingServer : public MemAPIDouble {
    public:
        // The parameters come as hi, lo, mid, while the map and the address key take hi, mid, lo.
        HRESULT MAPI_setValue(short hi, short lo, short mid, LONG value, LONG flags, LONG mode) override
        {
            const HRESULT result = MemAPIDouble::MAPI_setValue(hi, lo, mid, value, flags, mode);
            // Storing 90 for a written 65 tells the two sources apart: 65 is what the dial
            // committed, 90 what it would show had the notification got in. It is stored before
            // the observers are told, so they read 90.
            values[{hi, mid, lo}] = value == 65 ? 90 : value;
            notifyObservers(MAPI_addressKey(hi, mid, lo), nullptr);
            queueAlert(MAPI_addressKey(hi, mid, lo));
            return result;
        }
    };
    EchoingServer server;
    server.values[{kHi, kMid, kLo}] = 64;
    CDial dial;
    CDial other;
    bind(server, dial);
    bind(server, other);
    key(&dial, Qt::Key_Up);
    EXPECT_EQ(writtenValues(server), std::vector<LONG>{65});
    // During the write m_writing makes CProxyControl ignore the echo.
    EXPECT_EQ(dial.parameterValue(), 65);
    // The other control follows at once; the queued alert then brings the memory's own value.
    EXPECT_EQ(other.parameterValue(), 90);
    server.MAPI_serviceFrequentTasks();
    EXPECT_EQ(dial.parameterValue(), 90);
    // Taking over 90 must not count as a user change, so the log still holds one write.
    EXPECT_EQ(writtenValues(server), std::vector<LONG>{65});
}

TEST(BoundControls, AnUnboundControlWritesNothingAndKeepsItsOwnRange)
{
    MemAPIDouble server;
    CDial dial;
    // This text names no parameter, so the dial stays unbound even after connecting, and works
    // within its own 0..127.
    dial.setNamedAddress("not an address");
    server.MAPI_connectProxy(&dial, 0);
    dial.process(nullptr, 0, 1);
    EXPECT_FALSE(dial.isBound());
    key(&dial, Qt::Key_End);
    EXPECT_EQ(dial.parameterValue(), 127);
    EXPECT_TRUE(server.writes.empty());
}

TEST(BoundControls, ParameterControlsAreTheMemoryProxiesBelowTheirWindow)
{
    MemAPIDouble server;
    server.values[{kHi, kMid, kLo}] = 1;
    server.maximum = 1;
    QWidget window;
    const std::vector<QWidget*> controls = {new CDial(&window), new CFader(&window), new CTextSlider(&window),
                                            new COnOffButton(&window), new CPopup(&window), new CPullDownMenu(&window)};
    // A plain widget that the walk must pass over.
    new QWidget(&window);
    std::vector<QWidget*> found;
    // A failed ASSERT in this lambda leaves only the current call; the comparison of found and
    // controls then reports the missing entry. That comparison also fixes the order of the walk,
    // which is the order of creation.
    forEachProxy(&window, [&](TMemProxyBasic* proxy) {
        auto* control = dynamic_cast<TMemProxy*>(proxy);
        ASSERT_NE(control, nullptr);
        control->setNamedAddress(kAddress);
        server.MAPI_connectProxy(control, 2);
        control->process(nullptr, 0, 1);
        found.push_back(dynamic_cast<QWidget*>(proxy));
    });
    EXPECT_EQ(found, controls);
    for (QWidget* control : controls)
        EXPECT_EQ(dynamic_cast<CProxyControl*>(control)->parameterValue(), 1) << control->metaObject()->className();
    EXPECT_TRUE(server.writes.empty());
}
