// The mixer's controls against the real server over the shipped maps, with the simulated device
// behind port 0.

#include "MixerFixture.h"

#include "CalyxIMemAPI.h"
#include "memapi/CSimpleNotifier.h"
#include "memapi/TMemProxy.h"
#include "model/CSynthMemory.h"
#include "widgets/CFader.h"
#include "widgets/CHotspotLabel.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPopup.h"

#include <QTest>

namespace {

// A part's parameter is addressed by three numbers: this block as hi, the part counted from 0 as
// mid, and the offset as lo.
constexpr int kPartBlock = 0x37;
constexpr int kVolume = 0x0D;
constexpr int kProgram = 0x02;

// The middle number is left out because it is the part, which the test's loop supplies.
struct Bound {
    const char* name;
    int hi;
    int lo;
};

// Every bound control of a channel strip and the address of its part's parameter.
const Bound kStripControls[] = {
    {"ChannelFader", kPartBlock, kVolume}, {"ChPan", kPartBlock, 0x0E},      {"SoloButton", 0x01, 1},
    {"MuteButton", 0x01, 0},               {"ChEffCho", kPartBlock, 0x13},   {"ChEffRev", kPartBlock, 0x12},
    {"InsertionButton", 0x01, 2},          {"ChEqMid", kPartBlock, 0x34},    {"ChEqHi", kPartBlock, 0x38},
    {"ChEqLow", kPartBlock, 0x30},
};

class MixerBinding : public MixerFixture {};

// Checks ten controls on each of sixteen strips. The strip at index 4, for example, must have 4 as
// the middle number of all its addresses, while hi and lo come from the table.
TEST_F(MixerBinding, EveryControlOfStripNReachesPartNMinusOnesParameter)
{
    // strip() and master() search below the frame without testing it, so a window that could not
    // be built has to end the test here.
    ASSERT_NE(frame, nullptr);
    for (int part = 0; part < 16; ++part) {
        for (const Bound& b : kStripControls) {
            SCOPED_TRACE(testing::Message() << "part " << part << " " << b.name);
            TMemProxy* p = proxy(control(strip(part), b.name));
            // A missing control and a control that is no TMemProxy both end up as null here, since
            // a dynamic_cast of null gives null.
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(p->isConnected());
            EXPECT_EQ(p->currentAddress().hi, b.hi);
            EXPECT_EQ(p->currentAddress().mid, part);
            EXPECT_EQ(p->currentAddress().lo, b.lo);
        }
    }
    // The master strip's controls, the "00" and "FB" prefixes alike, reach the common settings.
    const struct {
        const char* name;
        int hi, mid, lo;
    } masterControls[] = {
        {"MasterFader", 0x00, 0x00, 0x00},        {"MasterEqHiDial", 0x36, 0x00, 0x44},
        {"MasterEqHiMidDial", 0x36, 0x00, 0x43},  {"MasterEqLowMidDial", 0x36, 0x00, 0x42},
        {"MasterEqLowDial", 0x36, 0x00, 0x41},    {"MasterEffectButton", 0x36, 0x11, 0x22},
        {"ChorusType_2", 0x36, 0x11, 0x00},       {"ChorusType", 0x36, 0x02, 0x00},
        {"ReverbType", 0x36, 0x01, 0x00},
    };
    // The common settings do not belong to a part, so here the middle number is fixed in the table
    // for each control.
    for (const auto& m : masterControls) {
        SCOPED_TRACE(m.name);
        TMemProxy* p = proxy(control(master(), m.name));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isConnected());
        EXPECT_EQ(p->currentAddress().hi, m.hi);
        EXPECT_EQ(p->currentAddress().mid, m.mid);
        EXPECT_EQ(p->currentAddress().lo, m.lo);
    }
    // The detail buttons are given no named address, so they are proxies that must stay
    // unconnected.
    for (const char* unbound : {"DetailButton"}) {
        EXPECT_FALSE(proxy(control(strip(0), unbound))->isConnected());
        EXPECT_FALSE(proxy(control(master(), unbound))->isConnected());
    }
}

// Follows one key press from the fader to the device: 40 is put in place first, the key makes it
// 41, and then the fader, the server's memory and the device's block must all hold 41.
TEST_F(MixerBinding, MovingAFaderSendsTheParameterChangeAndTheDeviceKeepsIt)
{
    ASSERT_NE(frame, nullptr);
    const int part = 2;
    auto* fader = control<CFader>(strip(part), "ChannelFader");
    writeValue(kPartBlock, part, kVolume, 40);
    ASSERT_TRUE(deliverUntil([&] { return fader->parameterValue() == 40; }));
    // Cleared only once the fader shows 40, so that the count of one message below covers the key
    // press alone.
    port().clearSent();

    QTest::keyClick(fader, Qt::Key_Up);
    EXPECT_EQ(fader->parameterValue(), 41);
    EXPECT_EQ(readValue(kPartBlock, part, kVolume), 41);
    ASSERT_EQ(port().sent().size(), 1);
    const QByteArray sent = port().sent().first();
    // 0xF0 and 0xF7 open and close a MIDI system exclusive message. The casts are needed because a
    // plain char may be signed and would then compare as a negative number.
    EXPECT_EQ(static_cast<uchar>(sent.front()), 0xF0);
    EXPECT_EQ(static_cast<uchar>(sent.back()), 0xF7);
    EXPECT_TRUE(device().refused().isEmpty());
    // The three bytes are the part block, part 2 and offset 0, so the volume is found at index
    // 0x0D, which is 13, and the block needs at least 14 bytes. The 02 must change together with
    // `part`.
    const QByteArray block = device().blockData(QByteArray::fromHex("370200"));
    ASSERT_GT(block.size(), kVolume);
    EXPECT_EQ(block[kVolume], 41);
}

TEST_F(MixerBinding, AChangeWrittenToTheMemoryMovesTheFader)
{
    ASSERT_NE(frame, nullptr);
    const int part = 5;
    auto* fader = control<CFader>(strip(part), "ChannelFader");
    for (LONG value : {20, 100, 0}) {
        SCOPED_TRACE(value);
        writeValue(kPartBlock, part, kVolume, value);
        // The fader may not have moved yet when writeValue() returns, so the test waits for the
        // value instead of reading it at once.
        EXPECT_TRUE(deliverUntil([&] { return fader->parameterValue() == value; }));
    }
    // The strip next to it must still show its own part's stored value, which would fail if the
    // change had reached the wrong strip.
    EXPECT_EQ(control<CFader>(strip(part - 1), "ChannelFader")->parameterValue(), readValue(kPartBlock, part - 1, kVolume));
}

TEST_F(MixerBinding, AProgramOrBankChangeRenamesTheStripsVoice)
{
    ASSERT_NE(frame, nullptr);
    const int part = 7;
    CHotspotLabel* name = voiceNameLabel(part);
    // Voices of Normal User 1 and 2 (bank select 3F 08 and 3F 09) with names of their own.
    const struct {
        int lsb;
        int program;
        const char* name;
    } voices[] = {{8, 3, "Alpha"}, {8, 4, "Beta"}, {9, 4, "Gamma"}};
    writeValue(kPartBlock, part, 0x00, 0x3F);
    for (const auto& v : voices) {
        // The bank's index is found by walking the display banks until nthDisplayBank() returns
        // false. It stays -1 when none matches, and the assertion then stops the test before a
        // name is written to a bank that was not found.
        int bank = -1;
        QString bankName;
        for (int n = 0, type = 0, msb = 0, lsb = 0, index = 0;
             server()->memory()->nthDisplayBank(n, &bankName, &type, &msb, &lsb, &index); ++n)
            if (msb == 0x3F && lsb == v.lsb)
                bank = index;
        ASSERT_GE(bank, 0);
        server()->memory()->setVoiceName(bank, v.program, QString::fromLatin1(v.name));
    }
    // The first change selects bank 8 while the part still has whatever program it had before, so
    // no name is expected. Then program 3 gives Alpha, program 4 gives Beta, and bank 9 with
    // program 4 still set gives Gamma.
    const struct {
        int lo;
        LONG value;
        const char* shown;
    } changes[] = {{0x01, 8, nullptr}, {kProgram, 3, "Alpha"}, {kProgram, 4, "Beta"}, {0x01, 9, "Gamma"}};
    for (const auto& c : changes) {
        SCOPED_TRACE(testing::Message() << c.lo << " " << c.value);
        writeValue(kPartBlock, part, c.lo, c.value);
        if (c.shown) {
            EXPECT_TRUE(deliverUntil([&] { return name->text().trimmed() == QString::fromLatin1(c.shown); }))
                << qPrintable(name->text());
        }
    }
    // The category label asks the server for the part's bank table: Normal User 2, voice 5.
    QString voice, category;
    ASSERT_TRUE(server()->memory()->voiceNameCategory(1, 4, &voice, &category));
    ASSERT_FALSE(category.isEmpty());
    EXPECT_EQ(control<CHotspotLabel>(strip(part), "ChBankName")->text(), category);
}

TEST_F(MixerBinding, SoloMuteInsertionAndTheMasterEffectSwitchLightAtTheirMinimum)
{
    ASSERT_NE(frame, nullptr);
    const int part = 9;
    const struct {
        QWidget* form;
        const char* name;
        int hi, mid, lo;
    } switches[] = {
        {strip(part), "SoloButton", 0x01, part, 1},
        {strip(part), "MuteButton", 0x01, part, 0},
        {strip(part), "InsertionButton", 0x01, part, 2},
        {master(), "MasterEffectButton", 0x36, 0x11, 0x22},
    };
    for (const auto& s : switches) {
        SCOPED_TRACE(s.name);
        auto* button = control<COnOffButton>(s.form, s.name);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->invertedLogic());
        // The server's call takes hi, lo, mid, while readValue() takes hi, mid, lo; mixing the two
        // orders up would read another parameter without any compile error.
        const LONG minimum = server()->MAPI_minValue(s.hi, s.lo, s.mid, nullptr);
        // Two clicks, so that a two-valued switch is seen both leaving and reaching its minimum,
        // whichever value it starts with.
        for (int click = 0; click < 2; ++click) {
            const LONG before = readValue(s.hi, s.mid, s.lo);
            EXPECT_EQ(button->isOn(), before == minimum);
            button->click();
            const LONG after = readValue(s.hi, s.mid, s.lo);
            EXPECT_NE(after, before);
            EXPECT_EQ(button->isOn(), after == minimum);
        }
    }
}

TEST_F(MixerBinding, TheTypeSelectorsListEveryValueTextOfTheirParameter)
{
    ASSERT_NE(frame, nullptr);
    for (const char* name : {"ChorusType_2", "ChorusType", "ReverbType"}) {
        SCOPED_TRACE(name);
        auto* popup = control<CPopup>(master(), name);
        const MAPI_AddressEntry& at = proxy(popup)->currentAddress();
        const LONG minimum = server()->MAPI_minValue(at.hi, at.lo, at.mid, nullptr);
        const LONG maximum = server()->MAPI_maxValue(at.hi, at.lo, at.mid, nullptr);
        QStringList expected;
        for (LONG v = minimum; v <= maximum; ++v) {
            QString text;
            // Takes the same arguments as the call in MasterStrip::valueTexts(), with mid first
            // and hi and lo last, so the two lists can be compared text by text.
            memAPI()->MAPI_displayText(at.mid, 0, &text, nullptr, v, 0, at.hi, at.lo);
            expected.append(text);
        }
        // Without this, an empty range would pass, since two empty lists are equal.
        EXPECT_GT(expected.size(), 1);
        EXPECT_EQ(popup->labels(), expected);
        // The index counts from the minimum: in a range starting at 1, value 3 is entry 2.
        // QStringList::value() gives an empty string for an index outside the list, so a bad value
        // fails the comparison and does not crash.
        EXPECT_EQ(popup->currentText(), expected.value(readValue(at.hi, at.mid, at.lo) - minimum));
    }
}

TEST_F(MixerBinding, AStripBoundAgainKeepsThreeVoiceNotifiers)
{
    ASSERT_NE(frame, nullptr);
    QWidget* form = strip(4);
    // Looks at direct children only, so notifiers deeper inside the strip's controls are not
    // counted.
    const auto notifiers = [&] { return form->findChildren<CSimpleNotifier*>(Qt::FindDirectChildrenOnly).size(); };
    EXPECT_EQ(notifiers(), 3);
    // The slot is found by its name at run time, and invokeMethod() returns false if no slot fits,
    // hence the assertion.
    for (int again = 0; again < 2; ++again)
        ASSERT_TRUE(QMetaObject::invokeMethod(form, "connectMemAPI", Q_ARG(IMemAPI*, memAPI())));
    EXPECT_EQ(notifiers(), 3);
    const int part = 4;
    CHotspotLabel* name = voiceNameLabel(part);
    // The count does not show that the notifiers still work after the rebinding, so a program
    // change must also still reach the voice name.
    writeValue(kPartBlock, part, kProgram, 6);
    QString expected;
    memAPI()->MAPI_displayText(part, 6, &expected, nullptr, 6, 0, kPartBlock, kProgram);
    EXPECT_TRUE(deliverUntil([&] { return name->text() == expected; }));
}

} // namespace
