#include "RemoteCtrlFixture.h"
#include "utilities/ScriptedPrompt.h"

#include "comm/IRemoteVoiceList.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace remotetest;
using namespace remotectrl;

namespace {

QStringList g_debug;
void captureDebug(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg)
        g_debug << message;
}

class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override { g_debug.clear(); }

    void startWith(const TprFile& tpr)
    {
        owner.surfacePort = &port;
        surface.setSink([this](std::uint8_t s, std::uint8_t d1, std::uint8_t d2) { touched = m.receiveMessage(s, d1, d2, true); });
        const QString folder = writeFolder(::testing::UnitTest::GetInstance()->current_test_info()->name(),
                                           {{"k9v.tpr", tpr.text()}, {"parts.ini", standardPartsIni().toLatin1()}});
        ASSERT_TRUE(m.start(&owner, 1, folder));
        ASSERT_TRUE(prompt.shown().isEmpty());
    }
    void start() { startWith(TprFile::standard()); }

    QString lower(int column, int width) const { return surface.line(1).mid(column, width); }

    FakeMulti owner;
    surfacesim::SimulatedSurface surface{standardWiring()};
    surfacesim::SurfacePort port{surface};
    NS_Utilities::ScriptedPrompt prompt;
    CRemoteCtrlMng m;
    QByteArray touched;
};

constexpr int kFaderValueOf100 = 12892;  // 100 -> position 805 -> 14 bits

} // namespace

TEST_F(SurfaceTest, StartPushesTheFadersLedsAndTheInitialWindow)
{
    start();
    for (int f = 0; f < 8; ++f)
        EXPECT_EQ(surface.faderValue(f), kFaderValueOf100) << f;
    EXPECT_EQ(surface.faderValue(8), 16383);
    EXPECT_TRUE(surface.ledOn(28));   // the standalone start message
    EXPECT_FALSE(surface.ledOn(29));  // the plug-in one is not sent
    EXPECT_TRUE(surface.ledOn(30));   // the window's entering message
    EXPECT_EQ(surface.line(0).left(12), "MIXER       ");
    EXPECT_EQ(lower(7, 6), "64    ");
    EXPECT_EQ(lower(14, 6), "OFF   ");  // bit 0 of 0, through the OnOff style
    EXPECT_TRUE(surface.errors().isEmpty()) << surface.errors().join("; ").toStdString();
    EXPECT_TRUE(m.timerRunning());

    // A full refresh resets the part keys: strip 0 selected, the ON keys show the mute states.
    owner.muted[2] = true;
    m.update(CRemoteCtrlMng::kUpdateRestart);
    EXPECT_TRUE(surface.ledOn(0));
    EXPECT_TRUE(surface.ledOn(9));
    EXPECT_EQ(surface.led(11), 0);
}

TEST_F(SurfaceTest, PluginModeSendsThePluginStartMessagesOrStaysOffUntilTheHostSwitchesItOn)
{
    owner.inUse = true;
    owner.mode = false;
    start();
    EXPECT_FALSE(m.isActive());
    EXPECT_TRUE(surface.received().empty());
    m.update(CRemoteCtrlMng::kUpdateRestart);
    EXPECT_TRUE(surface.received().empty());
    surface.tap(41);
    EXPECT_TRUE(m.isActive());
    EXPECT_TRUE(surface.ledOn(41));
    EXPECT_EQ(surface.faderValue(0), kFaderValueOf100);
    // Keys 39, 40, 42 and 43 switch the surface off while the host uses its port.
    surface.tap(40);
    EXPECT_FALSE(m.isActive());
    EXPECT_FALSE(surface.ledOn(41));
    owner.inUse = false;
    surface.tap(41);
    surface.tap(43);
    EXPECT_TRUE(m.isActive());
    EXPECT_TRUE(surface.ledOn(41));
}

TEST_F(SurfaceTest, AnEncoderTurnWritesTheParameterAndShowsIt)
{
    start();
    QSignalSpy windows(&m, &CRemoteCtrlMng::openGuiWindow);
    surface.turn(0, 4);
    EXPECT_EQ(owner.value(addr("370011")), 68);
    ASSERT_EQ(owner.writes.size(), 1u);
    EXPECT_EQ(owner.writes[0].second, QByteArray(1, char(68)));
    EXPECT_EQ(touched, addr("370011"));
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0], (QVariantList{-1, -1, -1}));
    EXPECT_EQ(lower(7, 6), "68    ");

    // Ten-fold steps while key 44 is held; the range holds at the maximum, which is written again.
    surface.press(44);
    surface.turn(0, 8);
    surface.release(44);
    EXPECT_EQ(owner.value(addr("370011")), 127);
    surface.turn(0, 4);
    EXPECT_EQ(owner.value(addr("370011")), 127);
    EXPECT_EQ(owner.writes.size(), 3u);
    EXPECT_EQ(windows.size(), 3);

    // A bit-mask entry: any clockwise step sets the bits, any counter-clockwise step clears them.
    surface.turn(1, 12);
    EXPECT_EQ(owner.value(addr("370030")), 1);
    EXPECT_EQ(lower(14, 6), "ON    ");
    surface.turn(1, -1);
    EXPECT_EQ(owner.value(addr("370030")), 0);
    EXPECT_EQ(lower(14, 6), "OFF   ");
    EXPECT_TRUE(surface.errors().isEmpty()) << surface.errors().join("; ").toStdString();
}

TEST_F(SurfaceTest, PushingAKnobTogglesOrResets)
{
    start();
    surface.tap(18);  // knob 0's entry does not toggle on a push
    EXPECT_TRUE(owner.writes.empty());
    surface.tap(19);
    EXPECT_EQ(owner.value(addr("370030")), 1);
    owner.setValue(addr("370011"), 3);
    surface.press(44);
    surface.tap(18);  // with key 44 held: back to the initial value
    surface.release(44);
    EXPECT_EQ(owner.value(addr("370011")), 64);
}

TEST_F(SurfaceTest, AKeyJumpShowsItsWindowAndAsksTheEditorToFollow)
{
    start();
    qInstallMessageHandler(captureDebug);
    QSignalSpy windows(&m, &CRemoteCtrlMng::openGuiWindow);
    surface.tap(27);
    qInstallMessageHandler(nullptr);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0], (QVariantList{1, 0, 0}));
    EXPECT_EQ(g_debug, QStringList{"SetCurrentDisp: 1 0 (0)\n"});
    EXPECT_EQ(m.currentRoute()[0], 2);
    EXPECT_EQ(m.GetCurrentRouteLength(), 3);
    EXPECT_FALSE(surface.ledOn(30));  // the mixer's leaving message
    EXPECT_TRUE(surface.ledOn(26));   // the new top window has page condition 1
    EXPECT_EQ(surface.line(0).left(14), "Vol0   Sw     ");
    EXPECT_EQ(surface.line(1).left(14), "100    OFF    ");

    // The encoder of the parameter window's first row edits the part's volume.
    surface.turn(0, -1);
    EXPECT_EQ(owner.value(addr("37000B")), 99);
    EXPECT_TRUE(surface.errors().isEmpty()) << surface.errors().join("; ").toStdString();
}

TEST_F(SurfaceTest, PageKeysStepThroughTheTreeAndWrap)
{
    start();
    surface.tap(27);  // route 2-0-0
    const auto route = [&] {
        QString r;
        for (int i = 0; i < m.GetCurrentRouteLength(); ++i)
            r += QString::number(m.currentRoute()[i]);
        return r;
    };
    QStringList seen;
    for (int i = 0; i < 5; ++i) {
        surface.tap(51);
        seen << route();
    }
    EXPECT_EQ(seen, (QStringList{"201", "210", "211", "212", "200"}));
    surface.tap(50);
    EXPECT_EQ(route(), "212");
    // With key 49 held, page right goes to the group's shift page, then to the next group's.
    surface.tap(51);
    surface.press(49);
    surface.tap(51);
    EXPECT_EQ(route(), "201");
    surface.tap(51);
    EXPECT_EQ(route(), "210");
    surface.release(49);
}

TEST_F(SurfaceTest, SteppingBackFromTheFirstTopWindowKeepsTheRouteValid)
{
    // Route 0-0: the top window is a window by itself, so the page step's "parent" is the top
    // index, and there is nothing before top 0.
    TprFile tpr = TprFile::standard();
    tpr.set("InitDispWindowTree", "Size=1\n0=0-0\n");
    startWith(tpr);
    QSignalSpy windows(&m, &CRemoteCtrlMng::openGuiWindow);
    surface.tap(50);
    EXPECT_EQ(m.currentRoute()[0], 0);
    EXPECT_EQ(m.currentRoute()[1], 0);
    EXPECT_EQ(m.GetCurrentRouteLength(), 2);
    // The jump afterwards remembers the route in the slot of a valid top window.
    surface.tap(27);
    EXPECT_EQ(m.definition().windFormList[1].routeMemory[0], 0);
    EXPECT_EQ(m.definition().windFormList[1].routeMemory[2], kRouteEnd);
    EXPECT_TRUE(surface.errors().isEmpty());
}

TEST_F(SurfaceTest, SelectingTheMasterChoosesItsWindow)
{
    start();
    QSignalSpy windows(&m, &CRemoteCtrlMng::openGuiWindow);
    surface.tap(8);
    EXPECT_TRUE(surface.ledOn(8));
    EXPECT_EQ(m.selectedChannel(), 16);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0], (QVariantList{2, 0, 0}));
    EXPECT_EQ(surface.line(0).left(6), "Reverb");
    EXPECT_EQ(surface.line(1).left(6), "40    ");
}

TEST_F(SurfaceTest, AChangeMadeElsewhereUpdatesTheDisplayUntilTheDisplayTimeEnds)
{
    start();
    owner.setValue(addr("370011"), 20);
    m.parameterChanged(0, addr("370011"), 20);
    EXPECT_EQ(lower(7, 6), "20    ");

    // A fader's parameter moves the motor and shows the fader values for the display time.
    owner.setValue(addr("37010B"), 127);
    m.parameterChanged(0, addr("37010B"), 127);
    EXPECT_EQ(surface.faderValue(1), 16383);
    EXPECT_EQ(surface.line(0).left(6), "FADER ");
    EXPECT_EQ(lower(7, 6), "127   ");
    // 1000 ms: ten ticks; the window returns on the tenth, once.
    for (int i = 0; i < 9; ++i)
        m.tick();
    EXPECT_EQ(surface.line(0).left(6), "FADER ");
    m.tick();
    EXPECT_EQ(surface.line(0).left(6), "MIXER ");
    const size_t sent = surface.received().size();
    for (int i = 0; i < 20; ++i)
        m.tick();
    EXPECT_EQ(surface.received().size(), sent);
}

TEST_F(SurfaceTest, ChangesOfLargeValuesStopTheFaderAtItsEnd)
{
    start();
    // The board type of a multi: a three-byte value, no fader's.
    m.parameterChanged(0, addr("000001"), 4194305);
    EXPECT_EQ(surface.faderValue(1), kFaderValueOf100);
    m.parameterChanged(0, addr("37010B"), 4194305);
    EXPECT_EQ(surface.faderValue(1), 16383);
    m.parameterChanged(0, addr("37010B"), -5);
    EXPECT_EQ(surface.faderValue(1), 0);
}

TEST_F(SurfaceTest, FadersWriteTheirPartsAndOnlyTheNineFadersCount)
{
    start();
    surface.moveFader(2, 1023);
    EXPECT_EQ(owner.value(addr("37020B")), 127);
    EXPECT_EQ(surface.line(0).left(5), "FADER");
    surface.moveFader(8, 5);
    EXPECT_EQ(owner.value(addr("300010")), 1);
    surface.moveFader(8, 4);
    EXPECT_EQ(owner.value(addr("300010")), 0);
}

TEST_F(SurfaceTest, PitchBendOnChannelsNineToFifteenMovesThePartsAfterTheBanksEight)
{
    start();
    // Bank 0: channel 9 is part 9, written through the fader entry of the second bank.
    m.receiveMessage(0xE9, 0x70, 0x7F, true);
    EXPECT_EQ(owner.value(addr("37090B")), 127);
    m.receiveMessage(0xEF, 0x00, 0x00, true);
    EXPECT_EQ(owner.value(addr("370F0B")), 0);
    // Bank 1: channels 9 to 15 would be parts 17 to 23, which do not exist.
    surface.tap(48);
    const size_t writes = owner.writes.size();
    for (std::uint8_t status = 0xE9; status <= 0xEF; ++status)
        m.receiveMessage(status, 0x70, 0x7F, true);
    EXPECT_EQ(owner.writes.size(), writes);
}

TEST_F(SurfaceTest, AOneEntryRouteSendsItsTerminatorAsThePage)
{
    // Key 27 jumps to top window 0, a window by itself: its route is the top index alone.
    TprFile tpr = TprFile::standard();
    tpr.set("KeyOnJump", "Size=1\n0=-1,27,-1,0\n");
    startWith(tpr);
    QSignalSpy windows(&m, &CRemoteCtrlMng::openGuiWindow);
    surface.tap(27);
    EXPECT_EQ(m.GetCurrentRouteLength(), 1);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0], (QVariantList{2, 255, 0}));
}

TEST_F(SurfaceTest, OnKeysMuteAndSoloAndBanksSwitchTheStrips)
{
    start();
    surface.tap(9);
    ASSERT_EQ(owner.muteCalls.size(), 1u);
    EXPECT_EQ(owner.muteCalls[0], std::make_pair(0, true));
    EXPECT_EQ(surface.led(9), 0);
    surface.tap(45);  // solo mode
    surface.tap(10);
    EXPECT_EQ(owner.soloCalls, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_TRUE(surface.ledOn(10));
    surface.tap(48);  // bank up: strips show parts 8 to 15
    EXPECT_EQ(m.currentBank(), 1);
    EXPECT_EQ(surface.line(0).mid(14, 6), "BANK 2");
    surface.tap(48);  // there is no third bank
    EXPECT_EQ(m.currentBank(), 1);
    surface.moveFader(0, 1023);
    EXPECT_EQ(owner.value(addr("37080B")), 127);
    EXPECT_EQ(owner.value(addr("37000B")), 100);
    m.setPartSoloLed(9, true);
    EXPECT_TRUE(surface.ledOn(10));
}

TEST_F(SurfaceTest, DisplayTextOutsideSevenBitAsciiIsReplaced)
{
    TprFile tpr = TprFile::standard();
    tpr.set("DispModeValue", QString::fromLatin1("ConstantSize=1\nVariableSize=0\n0=-1,0,MIX\xC9R\n"));
    startWith(tpr);
    EXPECT_TRUE(surface.errors().isEmpty()) << surface.errors().join("; ").toStdString();
    EXPECT_EQ(surface.line(0).left(5), "MIX?R");
    EXPECT_EQ(m.lcdLine(0).left(5), "MIX?R");
}

TEST_F(SurfaceTest, ASecondStartKeepsOneDefinitionAndOneTimer)
{
    start();
    const size_t categories = m.definition().paramSelectList[0].size();
    const size_t windows = m.definition().windowList.size();
    surface.tap(27);
    ASSERT_TRUE(m.start(&owner, 1, "/nowhere"));
    EXPECT_EQ(m.definition().paramSelectList[0].size(), categories);
    EXPECT_EQ(m.definition().windowList.size(), windows);
    EXPECT_TRUE(prompt.shown().isEmpty());
    EXPECT_EQ(m.currentRoute()[0], 1);  // back at the initial route
}

namespace {

// Two banks of two voices each.
class TwoBanks : public IRemoteVoiceList {
public:
    int bankCount() const override { return 2; }
    int bankPosition(int msb, int lsb) const override { return msb == 0 && (lsb == 0 || lsb == 1) ? lsb : -1; }
    bool bankSelect(int position, int* msb, int* lsb) const override
    {
        *msb = 0;
        *lsb = position;
        return position == 0 || position == 1;
    }
    QString bankName(int position) const override { return position == 0 ? "PRE" : "USR"; }
    int voiceCount(int) const override { return 2; }
    QString voiceName(int position, int program) const override { return QString("%1%2").arg(bankName(position)).arg(program); }
};

} // namespace

TEST_F(SurfaceTest, SpecialKindsShowAndStepTheirOwnWay)
{
    TprFile tpr = TprFile::standard();
    // The master's window: a category, a value match, an insertion switch, a part test, a voice.
    tpr.set("Common", "MidiFormat=0\nSendMsg1Size=0\nSendMsg2Size=0\nConstantStr=0,SPECIAL\nParamSize=5\n"
                      "0=0,0,0,2,370012,110000,-1,-1,0\n"
                      "1=1,1,2,1,370013,200005,-1,-1,0\n"
                      "2=2,1,3,1,370030,250009,-1,-1,0\n"
                      "3=3,0,4,1,370111,230000,-1,-1,0\n"
                      "4=4,0,5,2,370200,210000,-1,-1,0\n");
    owner.addParam(addr("370012"), 10, 0, 19, "Cat");
    owner.addParam(addr("370013"), 2);
    owner.addParam(addr("370014"), 7);
    owner.addParam(addr("370015"), 5);
    owner.addParam(addr("370016"), 0);
    owner.addParam(addr("370127"), 0);
    owner.param(addr("370127"))->dispStyle = -1;
    owner.addParam(addr("370200"), 0);
    owner.addParam(addr("370201"), 1);
    owner.addParam(addr("370202"), 1);
    TwoBanks banks;
    m.setVoiceBanks(&banks);
    startWith(tpr);
    surface.tap(8);
    EXPECT_EQ(lower(0, 13), "Organ 4:10   ");
    EXPECT_EQ(lower(14, 6), "1     ");       // 5 is among 2, 7, 5, 0
    EXPECT_EQ(lower(21, 6), "0     ");
    EXPECT_EQ(lower(28, 6), "******");       // part 1 shows nothing there
    EXPECT_EQ(lower(35, 13), "USR1         ");

    // A category step below its minimum lands on the previous category's maximum, and stays at
    // the first category's minimum.
    surface.turn(0, -1);
    EXPECT_EQ(owner.value(addr("370012")), 9);
    EXPECT_EQ(lower(0, 13), "Piano 3:9    ");
    owner.setValue(addr("370012"), 0);
    surface.turn(0, -1);
    EXPECT_EQ(owner.value(addr("370012")), 0);

    // The insertion switch of part 9 toggles on a push, unless 8 parts have theirs on.
    surface.tap(20);
    EXPECT_EQ(owner.insertBits, 1u << 9);
    EXPECT_EQ(lower(21, 6), "1     ");
    owner.insertBits = 0xFF;
    surface.tap(20);
    EXPECT_EQ(owner.insertBits, 0xFFu);
    EXPECT_EQ(lower(21, 6), "0     ");

    // Past the last voice of the last bank nothing changes; back two voices crosses into the
    // previous bank and writes bank select and program, the program with the voice's copy.
    const size_t writes = owner.writes.size();
    surface.turn(4, 1);
    EXPECT_EQ(owner.writes.size(), writes);
    surface.turn(4, -4);
    EXPECT_EQ(owner.value(addr("370201")), 0);
    EXPECT_EQ(owner.value(addr("370202")), 1);
    EXPECT_EQ(owner.copies, std::vector<QByteArray>{addr("370202")});
    EXPECT_EQ(owner.changes, (std::vector<QByteArray>{addr("370200"), addr("370201"), addr("370202")}));
    EXPECT_EQ(lower(35, 13), "PRE1         ");
    EXPECT_TRUE(surface.errors().isEmpty()) << surface.errors().join("; ").toStdString();
}

TEST(RemoteCtrlThreads, AManagerStartedOnAThreadWithoutEventLoopKeepsItsTimerOnTheGuiThread)
{
    FakeMulti owner;
    NS_Utilities::ScriptedPrompt prompt;
    const QString folder = writeFolder("threads", {{"k9v.tpr", TprFile::standard().text()}});
    std::unique_ptr<CRemoteCtrlMng> m;
    // The maps are built on the host's calling thread.
    std::thread host([&] {
        m = std::make_unique<CRemoteCtrlMng>();
        m->start(&owner, 1, folder);
    });
    host.join();
    EXPECT_EQ(m->thread(), QCoreApplication::instance()->thread());
    // The timer starts once the GUI thread runs its events, not on the host's thread.
    EXPECT_FALSE(m->timerRunning());
    QCoreApplication::processEvents();
    EXPECT_TRUE(m->timerRunning());
}

TEST_F(SurfaceTest, OnlyTheSurfacesOwnEncoderAndKeyMessagesCount)
{
    start();
    struct Case {
        std::uint8_t status, data1, data2;
        int pan;  // part 0's pan afterwards, from 64; -1: the message is ignored
    };
    const std::vector<Case> cases = {
        {0xB0, 16, 0x01, 65}, {0xB0, 16, 0x04, 68}, {0xB0, 16, 0x08, 72}, {0xB0, 16, 0x0C, 76}, {0xB0, 16, 0x0F, 79},
        {0xB0, 16, 0x41, 63}, {0xB0, 16, 0x44, 60}, {0xB0, 16, 0x48, 56}, {0xB0, 16, 0x4C, 52}, {0xB0, 16, 0x4F, 49},
        {0xB0, 16, 0x02, -1}, {0xB0, 16, 0x42, -1}, {0xB0, 16, 0x20, -1}, {0xB0, 16, 0x7F, -1},
        {0xB0, 24, 0x01, -1}, {0xB0, 15, 0x01, -1}, {0xB1, 16, 0x01, -1},
    };
    for (const Case& c : cases) {
        owner.setValue(addr("370011"), 64);
        owner.writes.clear();
        m.receiveMessage(c.status, c.data1, c.data2, true);
        if (c.pan < 0)
            EXPECT_TRUE(owner.writes.empty()) << int(c.status) << " " << int(c.data1) << " " << int(c.data2);
        else
            EXPECT_EQ(owner.value(addr("370011")), c.pan) << int(c.data2);
    }
    // Key messages: a Note On on another channel and a Note Off do nothing; velocity 0 only
    // records the release.
    for (std::uint8_t status : {std::uint8_t(0x91), std::uint8_t(0x80)})
        m.receiveMessage(status, 0x10 + 9, 127, true);
    m.receiveMessage(0x90, 0x10 + 9, 0, true);
    EXPECT_TRUE(owner.muteCalls.empty());
}

TEST_F(SurfaceTest, KeyFortyFourWithAnOnKeySetsEveryPart)
{
    start();
    surface.press(44);
    surface.tap(10);  // the first press takes part 1's state (playing) for every part
    ASSERT_EQ(owner.muteCalls.size(), 16u);
    EXPECT_EQ(owner.muteCalls[15], std::make_pair(15, false));
    owner.muteCalls.clear();
    surface.tap(10);  // a second press while held toggles first: every part muted
    surface.release(44);
    ASSERT_EQ(owner.muteCalls.size(), 16u);
    EXPECT_EQ(owner.muteCalls[3], std::make_pair(3, true));
    for (int k = 9; k <= 16; ++k)
        EXPECT_EQ(surface.led(k), 0) << k;
    EXPECT_TRUE(surface.ledOn(17));
}

TEST_F(SurfaceTest, AShortDisplayTimeStillShowsForOneTick)
{
    TprFile tpr = TprFile::standard();
    tpr.set("DisplayTime", "Time=50\n");
    startWith(tpr);
    surface.moveFader(0, 0);
    surface.moveFader(1, 0);  // a second temporary display restarts the count
    EXPECT_EQ(surface.line(0).left(5), "FADER");
    m.tick();
    EXPECT_EQ(surface.line(0).left(5), "MIXER");
}

TEST_F(SurfaceTest, KeyJumpsHonourTheirModifierAndPageCondition)
{
    TprFile tpr = TprFile::standard();
    tpr.set("KeyOnJump", "Size=5\n0=-1,27,-1,2-0-0\n1=-1,28,44,2-1-0\n2=1,29,-1,2-0-1\n"
                         "3=-1,30,-1,1-0-0\n4=-1,30,-1,2-1-2\n");
    startWith(tpr);
    const auto route = [&] {
        QString r;
        for (int i = 0; i < m.GetCurrentRouteLength(); ++i)
            r += QString::number(m.currentRoute()[i]);
        return r;
    };
    QSignalSpy windows(&m, &CRemoteCtrlMng::openGuiWindow);
    surface.tap(28);  // only with key 44 held
    surface.tap(29);  // only while key 26 is lit
    EXPECT_EQ(route(), "100");
    EXPECT_EQ(windows.size(), 0);
    surface.press(44);
    surface.tap(28);
    surface.release(44);
    EXPECT_EQ(route(), "210");
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0], (QVariantList{1, 1, -1}));  // key 44 held: no previous window
    EXPECT_TRUE(surface.ledOn(26));
    surface.tap(29);
    EXPECT_EQ(route(), "201");
    // Both rows of key 30 apply in turn; the later one decides the route.
    surface.tap(30);
    EXPECT_EQ(windows.size(), 4);
    EXPECT_EQ(windows[2], (QVariantList{0, 0, 1}));
    EXPECT_EQ(windows[3], (QVariantList{1, 1, 0}));
    EXPECT_EQ(route(), "212");
}

namespace {

// A manager on its own multi whose surface input always arrives; its output reaches the surface
// only while the surface is attached.
struct SurfaceRig {
    explicit SurfaceRig(bool attached)
    {
        if (attached)
            owner.surfacePort = &port;
        surface.setSink([this](std::uint8_t s, std::uint8_t d1, std::uint8_t d2) { touched = m.receiveMessage(s, d1, d2, true); });
    }
    FakeMulti owner;
    surfacesim::SimulatedSurface surface{standardWiring()};
    surfacesim::SurfacePort port{surface};
    CRemoteCtrlMng m;
    QByteArray touched;
};

// Everything of the manager's state that surface input reads back.
void expectSameState(const CRemoteCtrlMng& a, const CRemoteCtrlMng& b)
{
    EXPECT_EQ(a.lcdLine(0), b.lcdLine(0));
    EXPECT_EQ(a.lcdLine(1), b.lcdLine(1));
    EXPECT_EQ(a.currentRoute(), b.currentRoute());
    EXPECT_EQ(a.currentBank(), b.currentBank());
    EXPECT_EQ(a.selectedChannel(), b.selectedChannel());
    for (int p = 0; a.part(p) || b.part(p); ++p) {
        ASSERT_TRUE(a.part(p) && b.part(p)) << p;
        EXPECT_EQ(a.part(p)->muteState, b.part(p)->muteState) << p;
        EXPECT_EQ(a.part(p)->soloState, b.part(p)->soloState) << p;
        EXPECT_EQ(a.part(p)->faderPos, b.part(p)->faderPos) << p;
        EXPECT_EQ(a.part(p)->moved, b.part(p)->moved) << p;
    }
    const auto& keysA = a.definition().keyList;
    const auto& keysB = b.definition().keyList;
    ASSERT_EQ(keysA.size(), keysB.size());
    for (size_t k = 0; k < keysA.size(); ++k)
        EXPECT_EQ(keysA[k].ledValue, keysB[k].ledValue) << k;
}

} // namespace

// The restart of a load brings the manager to the same state whether a surface is attached
// (the restart goes out at once) or not (it waits for the next entry, and sends nothing).
TEST(RemoteCtrlRestart, ALoadLeavesTheSameStateWithOrWithoutASurfaceAndAnAttachedSurfaceGetsItAll)
{
    NS_Utilities::ScriptedPrompt prompt;
    const QString folder = writeFolder("RemoteCtrlRestart",
                                       {{"k9v.tpr", TprFile::standard().text()}, {"parts.ini", standardPartsIni().toLatin1()}});
    SurfaceRig attached(true);
    SurfaceRig detached(false);
    for (SurfaceRig* rig : {&attached, &detached}) {
        ASSERT_TRUE(rig->m.start(&rig->owner, 1, folder));
        rig->surface.tap(27); // a key jump to another window
        rig->surface.tap(48); // the second bank
        rig->surface.moveFader(0, 300);
        // The load: other values, part 3 muted, then the surface's restart.
        rig->owner.setValue(addr("37000B"), 20);
        rig->owner.setValue(addr("370011"), 33);
        rig->owner.muted[2] = true;
        rig->m.update(CRemoteCtrlMng::kUpdateRestart);
    }
    EXPECT_TRUE(detached.surface.received().empty());
    EXPECT_EQ(attached.surface.line(0).left(12), "MIXER       ");
    EXPECT_EQ(attached.surface.line(1).mid(7, 6), "33    ");
    expectSameState(attached.m, detached.m);

    // A load without mute and solo states clears them after its restart, lamp by lamp.
    for (SurfaceRig* rig : {&attached, &detached}) {
        rig->owner.soloed[5] = true;
        rig->m.update(CRemoteCtrlMng::kUpdateRestart);
        rig->owner.muted.clear();
        rig->owner.soloed.clear();
        for (int p = 0; p < 16; ++p) {
            rig->m.setPartMuteLed(p, false);
            rig->m.setPartSoloLed(p, false);
        }
    }
    EXPECT_TRUE(detached.surface.received().empty());
    EXPECT_EQ(attached.surface.led(9 + 2), 127) << "the muted part's key is lit again";
    expectSameState(attached.m, detached.m);

    // The same input after the load reads and writes the same.
    for (SurfaceRig* rig : {&attached, &detached}) {
        rig->surface.turn(0, 2);
        rig->surface.moveFader(1, 800);
        rig->surface.tap(11);
    }
    EXPECT_EQ(attached.owner.writes, detached.owner.writes);
    EXPECT_EQ(attached.owner.muteCalls, detached.owner.muteCalls);
    EXPECT_EQ(attached.touched, detached.touched);
    expectSameState(attached.m, detached.m);

    // A surface attached after a load is brought up to date as a whole.
    for (SurfaceRig* rig : {&attached, &detached}) {
        rig->owner.setValue(addr("37010B"), 64);
        rig->m.update(CRemoteCtrlMng::kUpdateRestart);
    }
    EXPECT_TRUE(detached.surface.received().empty());
    detached.owner.surfacePort = &detached.port;
    detached.m.update(CRemoteCtrlMng::kUpdateRestart);
    for (int f = 0; f < 9; ++f)
        EXPECT_EQ(detached.surface.faderValue(f), attached.surface.faderValue(f)) << f;
    for (int key = 0; key <= 16; ++key) // the select keys and the parts' ON keys
        EXPECT_EQ(detached.surface.led(key), attached.surface.led(key)) << key;
    EXPECT_EQ(detached.surface.line(0), attached.surface.line(0));
    EXPECT_EQ(detached.surface.line(1), attached.surface.line(1));
    EXPECT_TRUE(detached.surface.errors().isEmpty()) << detached.surface.errors().join("; ").toStdString();
    expectSameState(attached.m, detached.m);
}
