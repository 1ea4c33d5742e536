// The Common Detail window over the real server and the simulated device: its pages and tabs,
// the effect parameters' captions, the arpeggio type's name, the multi name and the focus map.

#include "CommonDetailIEditorExtensions.h"
#include "DetailWindowFixture.h"
#include "addons/AddOnIds.h"
#include "addons/TActionDescriptor.h"
#include "memapi/TMemProxy.h"
#include "utilities/ScriptedPrompt.h"
#include "widgets/CDial.h"
#include "widgets/CHotspotLabel.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPopup.h"
#include "widgets/CTextSlider.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

namespace {

using Frame = CommonDetailIEditorExtensions;

// Address parts used by the tests: the first is the high part, the second the middle, the last two
// are low parts.
constexpr int kCommon = 0x36;
constexpr int kReverb = 0x01;
constexpr int kReverbType = 0x00;
constexpr int kReverbParam5 = 0x0A;

// The add-on is loaded once for the suite, while every test opens a window of its own. Values
// written to the server are not reset here, so a test that must not leave a change behind restores
// it itself.
class CommonDetailWindow : public DetailWindowFixture {
protected:
    static void SetUpTestSuite() { loadSuite(ADDON_PATH); }
    static void TearDownTestSuite() { unloadSuite(); }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests use window and
        // frame without checking them.
        window = open(1);
        ASSERT_NE(window, nullptr);
        frame = frameOf<Frame>(window);
        ASSERT_NE(frame, nullptr);
    }

    // Finds a record by its place in the page table. The pointer refers into the frame's own list
    // and is valid only as long as the frame lives.
    const PageRecord* entry(int page, int cell) const
    {
        for (const PageRecord& e : frame->builtPages())
            if (e.page == page && e.cell == cell)
                return &e;
        return nullptr;
    }

    // Asks the server the same question as the form does, so the expected captions follow the
    // server's data instead of being written out here.
    static QString parameterName(int hi, int mid, int lo)
    {
        QString name;
        server()->MAPI_displayText(static_cast<short>(mid), 1, &name, nullptr, 0, 0, static_cast<short>(hi),
                                   static_cast<short>(lo));
        return name;
    }

    QWidget* window = nullptr;
    Frame* frame = nullptr;
};

TEST_F(CommonDetailWindow, IsOneFixedWindowThatShowsItsPages)
{
    EXPECT_EQ(window->size(), QSize(616, 399));
    EXPECT_EQ(window->windowTitle(), "Common Detail ");
    EXPECT_EQ(addOn->CreateExtension(1, nullptr), nullptr) << "the open window is reused";

    // The id 7 differs from the 1 used to open the window, to show that the descriptor does not
    // depend on it.
    TActionDescriptor* d = addOn->GetActionDescriptor(7, nullptr);
    ASSERT_NE(d, nullptr);
    // Both ids are turned into QUuid so that they can be compared as values.
    EXPECT_EQ(QUuid(d->addOnId.Data1, d->addOnId.Data2, d->addOnId.Data3, d->addOnId.Data4[0], d->addOnId.Data4[1],
                    d->addOnId.Data4[2], d->addOnId.Data4[3], d->addOnId.Data4[4], d->addOnId.Data4[5],
                    d->addOnId.Data4[6], d->addOnId.Data4[7]),
              toQUuid(kCommonDetailAddOnId));
    EXPECT_EQ(*d->menuPath, "&Windows[/]Common Detail");
    EXPECT_EQ(d->flags, kActionSingleInstance | kActionKeepOnClose);
    addOn->FreeActionDescriptor(d);

    // Samples every seventh pixel and stops at the first that differs from the corner. At 616 by
    // 399 pixels that is at most 88 * 57 = 5016 reads.
    const QImage shot = window->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(shot.size().width(), 0);
    bool varied = false;
    for (int y = 0; y < shot.height() && !varied; y += 7)
        for (int x = 0; x < shot.width() && !varied; x += 7)
            varied = shot.pixel(x, y) != shot.pixel(0, 0);
    EXPECT_TRUE(varied) << "the window is not blank";

    delete window;
    // Drops the fixture's pointer to the window just deleted, so that no dangling one stays in the
    // list.
    windows.clear();
    EXPECT_NE(open(1), nullptr) << "a closed window is built again";
}

TEST_F(CommonDetailWindow, PageRequestsRaiseTheirPageAndTab)
{
    struct Case {
        int page;
        int shown;
        int tabOn; // -1: none
    };
    // The order matters: 9 is no page, so page 4 from the step before stays shown while every tab
    // button goes off. The next step shows that a valid page recovers from this.
    for (const Case& c : std::vector<Case>{{4, 4, 4}, {9, 4, -1}, {0, 0, 0}, {7, 7, 7}}) {
        // The slot uses only the page; 17 and 0 are fillers for its other two arguments.
        call(frame, "guiWindowChanged", 17, c.page, 0);
        EXPECT_EQ(frame->pageStack()->currentIndex(), c.shown) << c.page;
        for (int i = 0; i < CommonDetail::kPages; ++i)
            EXPECT_EQ(frame->tabButton(i)->isOn(), i == c.tabOn) << c.page << " tab " << i;
    }
    EXPECT_EQ(frame->tabButton(0)->x(), 139);
    EXPECT_EQ(frame->tabButton(7)->x(), 551);
}

// An effect type that leaves a parameter unnamed empties its caption and hides its controls;
// one that names it shows them again under the new name.
TEST_F(CommonDetailWindow, EffectParameterCaptionsFollowTheReverbType)
{
    // Cell 16 is the first of the third row: 16 % 8 = 0 and 16 / 8 = 2, so its origin is (0, 136).
    const PageRecord* param4 = entry(1, 16);
    ASSERT_NE(param4, nullptr);
    ASSERT_EQ(param4->item->label, QStringLiteral("Param4"));
    CPopup* type = qobject_cast<CPopup*>(entry(1, 0)->control);
    ASSERT_NE(type, nullptr);

    // The low part comes before the middle one in this call, unlike in writeValue and readValue
    // below.
    const LONG last = server()->MAPI_maxValue(kCommon, kReverbType, kReverb, nullptr);
    int unnamed = -1, named = -1;
    // Looks for one type that names the parameter and one that does not, and ends as soon as it
    // has both. Each type has to be written first, because the name depends on the current type.
    for (LONG v = 0; v <= last && (unnamed < 0 || named < 0); ++v) {
        writeValue(kCommon, kReverb, kReverbType, v);
        (parameterName(kCommon, kReverb, kReverbParam5).isEmpty() ? unnamed : named) = static_cast<int>(v);
    }
    ASSERT_GE(unnamed, 0) << "the shipped reverb types leave the fifth parameter unnamed somewhere";
    ASSERT_GE(named, 0);

    // Going back to the unnamed type covers both directions, showing hidden controls and hiding
    // shown ones.
    for (int value : {unnamed, named, unnamed}) {
        type->setMemoryValue(value);
        // Setting the value from code is followed by the signal sent by hand, which runs the
        // form's comboSelection as a user's choice would.
        emit type->selectionChanged(value);
        const QString name = parameterName(kCommon, kReverb, kReverbParam5);
        EXPECT_EQ(param4->caption->text(), name) << value;
        EXPECT_EQ(param4->caption->toolTip(), name) << value;
        // isHidden looks at the widget's own state. isVisible would be false here in any case, as
        // page 1 is not the page on show.
        EXPECT_EQ(qobject_cast<CDial*>(param4->control)->isHidden(), name.isEmpty()) << value;
        EXPECT_EQ(param4->slider->isHidden(), name.isEmpty()) << value;
    }
    EXPECT_GT(type->labels().size(), 1) << "the popup lists the types' value texts";
}

TEST_F(CommonDetailWindow, TheArpeggioTypeShowsItsNameUpToTheLastNamedType)
{
    CHotspotLabel* label = qobject_cast<CHotspotLabel*>(entry(0, 0)->control);
    ASSERT_NE(label, nullptr);
    // Saved and written back after the loop, since the server is shared with the other tests.
    const int old = static_cast<int>(readValue(kCommon, 0, 0x14));
    // From the second step on, the expected emptiness is the opposite of the step before, so a
    // label that did not change cannot pass.
    for (const auto& [value, hasName] : std::vector<std::pair<int, bool>>{{1786, true}, {1787, false}, {0, true}}) {
        writeValue(kCommon, 0, 0x14, value);
        // The condition holds when the label is empty exactly if no name is expected: for 1787 it
        // waits until the text is gone.
        ASSERT_TRUE(deliverUntil([&] { return label->text().isEmpty() != hasName; })) << value;
    }
    writeValue(kCommon, 0, 0x14, old);

    // The click travels from the label through the form's arpClick signal to openArpDialog, and
    // the services record the request.
    emit label->hotspotClicked();
    ASSERT_FALSE(services.invocations.empty());
    EXPECT_EQ(services.invocations.back().identity, toQUuid(kDialogsAddOnId));
    EXPECT_EQ(services.invocations.back().action, 10);
}

TEST_F(CommonDetailWindow, TheMultiNameIsWrittenAsTenAsciiBytes)
{
    struct Case {
        QString typed;
        std::vector<int> stored; // empty: refused
    };
    // A short name is filled up with zeros, a yen sign is stored as 0x5C, and an accented letter
    // is refused.
    const std::vector<Case> cases = {
        {"ABC", {0x41, 0x42, 0x43, 0, 0, 0, 0, 0, 0, 0}},
        {QString("A") + QChar(0xA5) + "B", {0x41, 0x5C, 0x42, 0, 0, 0, 0, 0, 0, 0}},
        {QString("Caf") + QChar(0xE9), {}},
    };
    QLineEdit* edit = frame->nameEdit();
    ASSERT_NE(edit, nullptr);
    for (const Case& c : cases) {
        // A new prompt for each case, so that the count checked below covers this case alone.
        NS_Utilities::ScriptedPrompt prompt;
        const std::vector<LONG> before = [] {
            std::vector<LONG> bytes;
            for (int i = 0; i < 10; ++i)
                bytes.push_back(readValue(kCommon, 0, i));
            return bytes;
        }();
        const QString shownBefore = edit->text();
        edit->setText(c.typed);
        // The Return key starts the write; setText on its own stores nothing.
        QTest::keyClick(edit, Qt::Key_Return);
        // For a refused name all ten bytes are compared with those read beforehand, which shows
        // that no part of it was written.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(readValue(kCommon, 0, i), c.stored.empty() ? before[i] : c.stored[i]) << qPrintable(c.typed) << i;
        if (!c.stored.empty()) {
            // The edit must show what was stored, not what was typed: the yen sign comes back as a
            // backslash.
            const QString stored = QString(c.typed).replace(QChar(0xA5), QChar(0x5C));
            ASSERT_TRUE(deliverUntil([&] { return edit->text() == stored; })) << qPrintable(edit->text());
        }
        if (c.stored.empty()) {
            ASSERT_EQ(prompt.shown().size(), 1);
            EXPECT_EQ(prompt.shown()[0].message.text, "Use the ASCII characters only");
            EXPECT_EQ(prompt.shown()[0].message.caption, "CALYX-VELA ZN Editor");
            EXPECT_EQ(edit->text(), shownBefore);
        } else {
            EXPECT_TRUE(prompt.shown().isEmpty());
        }
    }
    // The edit itself limits the length, cutting twelve letters to ten before any write.
    edit->setText("ABCDEFGHIJKL");
    EXPECT_EQ(edit->text(), "ABCDEFGHIJ");

    // A stored name ends at its first zero.
    for (const auto& [i, c] : std::vector<std::pair<int, int>>{{0, 'X'}, {1, 'Y'}, {2, 0}, {3, 'Z'}})
        writeValue(kCommon, 0, i, c);
    ASSERT_TRUE(deliverUntil([&] { return edit->text() == "XY"; })) << qPrintable(edit->text());
}

TEST_F(CommonDetailWindow, FocusRequestsReachTheDialNeverTheSlider)
{
    const PageRecord* freq1 = entry(3, 1);
    ASSERT_NE(freq1, nullptr);
    EXPECT_EQ(frame->control(kCommon, 0x10, 0x01), qobject_cast<CDial*>(freq1->control));
    EXPECT_EQ(frame->control(kCommon, 0, 0x16), qobject_cast<COnOffButton*>(entry(0, 2)->control));
    EXPECT_EQ(frame->control(0x01, 0x11, 0x02), qobject_cast<COnOffButton*>(entry(5, 18)->control)) << "the second board part's insertion";
    // No control is bound under the high part 0x37, so the lookup gives null.
    EXPECT_EQ(frame->control(0x37, 0, 0x17), nullptr);

    // The window is shown and activated and page 3 raised before the request, because a widget on
    // a hidden page cannot take the focus at once.
    window->show();
    window->activateWindow();
    frame->setTab(3);
    call(frame, "remoteFocusChanged", kCommon, 0x10, 0x01);
    EXPECT_EQ(frame->focusWidget(), qobject_cast<CDial*>(freq1->control));
    // The repeated request finds the dial focused already and must leave it so.
    call(frame, "remoteFocusChanged", kCommon, 0x10, 0x01);
    EXPECT_EQ(frame->focusWidget(), qobject_cast<CDial*>(freq1->control));
}

TEST_F(CommonDetailWindow, AMovedControlSendsItsParameterToTheDevice)
{
    const PageRecord* ret = entry(1, 2);
    ASSERT_NE(ret, nullptr);
    ASSERT_NE(qobject_cast<CDial*>(ret->control), nullptr);
    // Picks a value other than the present one, 41 if the dial stands at 40 and otherwise 40,
    // because setting an equal value would be no change to send.
    const int target = qobject_cast<CDial*>(ret->control)->value() == 40 ? 41 : 40;
    qobject_cast<CDial*>(ret->control)->setValue(target);
    EXPECT_EQ(readValue(kCommon, kReverb, 0x22), target);
    ASSERT_FALSE(port().sent().isEmpty());
    const QByteArray& message = port().sent().back();
    // A parameter change: F0 7D, then the address and the value, F7 last.
    ASSERT_GE(message.size(), 4);
    EXPECT_EQ(uchar(message[0]), 0xF0);
    EXPECT_EQ(uchar(message[1]), 0x7D);
    EXPECT_EQ(uchar(message.back()), 0xF7);
    // The three address parts must appear side by side, in the order high, middle, low.
    EXPECT_TRUE(message.contains(QByteArray("\x36\x01\x22", 3)));
    EXPECT_EQ(ret->slider->value(), target) << "the slider of the same parameter follows";
}

} // namespace
