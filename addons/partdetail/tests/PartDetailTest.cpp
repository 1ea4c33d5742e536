// The Part Detail windows over the real server and the simulated device: their actions, the part
// they bind, the voice's names and the controls it shows, focus requests for their own part only.

#include "DetailWindowFixture.h"
#include "PartDetailIEditorExtensions.h"
#include "addons/AddOnIds.h"
#include "addons/TActionDescriptor.h"
#include "memapi/TMemProxy.h"
#include "widgets/CDial.h"
#include "widgets/CHotspotLabel.h"
#include "widgets/COnOffButton.h"
#include "widgets/CTextSlider.h"

#include <QImage>
#include <QLabel>
#include <QStackedWidget>

namespace {

using Frame = PartDetailIEditorExtensions;

// The hi byte of the addresses below. The part goes in the middle byte, counted from 0, and the
// next two constants are lo bytes.
constexpr int kMixPart = 0x37;
constexpr int kCutoff = 0x17;
constexpr int kFEGSustain = 0x27;

// Loads the add-on once for the whole suite. Tests open a window by its action number and reach a
// control through its page and cell in the form's page records.
class PartDetailWindow : public DetailWindowFixture {
protected:
    static void SetUpTestSuite() { loadSuite(ADDON_PATH); }
    static void TearDownTestSuite() { unloadSuite(); }

    Frame* openPart(int action)
    {
        QWidget* window = open(action);
        return window ? frameOf<Frame>(window) : nullptr;
    }

    // The result points into the frame's own record list, so it must not outlive the frame. Null
    // when no record has this page and cell.
    static const PageRecord* entry(Frame* frame, int page, int cell)
    {
        for (const PageRecord& e : frame->builtPages())
            if (e.page == page && e.cell == cell)
                return &e;
        return nullptr;
    }
};

TEST_F(PartDetailWindow, ThirtyTwoActionsForSixteenParts)
{
    struct Case {
        int action;
        bool given;
        QString title;
        QString menuPath; // empty: no menu item
        int itemOrder;
        int flags;
        int windowId;
    };
    const int menuFlags = kActionSingleInstance | kActionKeepOnClose;
    // Both ends of each action range, one action from inside the second range, and the numbers
    // just outside, 0 and 33. Item orders are action + 3, so 16 gives 19; window ids are action -
    // 16, so 21 gives 5.
    const std::vector<Case> cases = {
        {1, true, "Part Detail 1", "&Windows[/]Part Detail [/]Part 1", 4, menuFlags, 0},
        {16, true, "Part Detail 16", "&Windows[/]Part Detail [/]Part 16", 19, menuFlags, 0},
        {21, true, "Part Detail 5", "", 0, menuFlags | kActionExclusive, 5},
        {32, true, "Part Detail 16", "", 0, menuFlags | kActionExclusive, 16},
        {0, false, "", "", 0, 0, 0},
        {33, false, "", "", 0, 0, 0},
    };
    EXPECT_EQ(addOn->GetActionCount(nullptr), 32);
    for (const Case& c : cases) {
        // Starts as S_OK, so an E_FAIL seen below must have been written by the call.
        HRESULT result = S_OK;
        TActionDescriptor* d = addOn->GetActionDescriptor(c.action, &result);
        ASSERT_EQ(d != nullptr, c.given) << c.action;
        EXPECT_EQ(result, c.given ? S_OK : E_FAIL) << c.action;
        if (!d)
            continue;
        EXPECT_EQ(*d->title, c.title) << c.action;
        // An action without a menu item has a null menuPath. It is compared as an empty string,
        // which equals the table's "".
        EXPECT_EQ(d->menuPath ? *d->menuPath : QString(), c.menuPath) << c.action;
        EXPECT_EQ(d->accelerator, nullptr);
        EXPECT_EQ(d->itemOrder, c.itemOrder) << c.action;
        EXPECT_EQ(d->menuOrder, c.menuPath.isEmpty() ? 0 : 100) << c.action;
        EXPECT_EQ(d->flags, c.flags) << c.action;
        EXPECT_EQ(d->windowId, c.windowId) << c.action;
        addOn->FreeActionDescriptor(d);
    }
}

TEST_F(PartDetailWindow, BothActionsOfAPartBindTheWindowToThatPart)
{
    // Action 5 is the menu's and 21 = 5 + 16 is its counterpart, so both must give the same title,
    // number and bound address.
    for (int action : {5, 21}) {
        Frame* frame = openPart(action);
        ASSERT_NE(frame, nullptr);
        QWidget* window = windows.back();
        EXPECT_EQ(window->size(), QSize(616, 263));
        EXPECT_EQ(window->windowTitle(), "Part Detail 5") << action;
        EXPECT_EQ(frame->partNumber()->text(), "5");
        EXPECT_EQ(frame->partIndex(), 4);
        CDial* cutoff = qobject_cast<CDial*>(entry(frame, 4, 0)->control);
        ASSERT_NE(cutoff, nullptr);
        // The middle byte holds the part index, one less than the number on screen.
        EXPECT_EQ(cutoff->currentAddress().mid, 4);
        EXPECT_TRUE(cutoff->isConnected());
    }
    const QImage shot = windows.back()->grab().toImage();
    bool varied = false;
    // Compares every seventh pixel in both directions with the top left one and stops at the first
    // difference. For 616 by 263 pixels that is at most 88 * 38 = 3344 samples.
    for (int y = 0; y < shot.height() && !varied; y += 7)
        for (int x = 0; x < shot.width() && !varied; x += 7)
            varied = shot.pixel(x, y) != shot.pixel(0, 0);
    EXPECT_TRUE(varied) << "the window is not blank";
}

TEST_F(PartDetailWindow, PageRequestsRaiseTheirPageAndTab)
{
    Frame* frame = openPart(1);
    ASSERT_NE(frame, nullptr);
    // Each row is the page asked for, the page then on top and the tab then lit. Page 7 is one
    // past the last: the stack stays on page 6 from the row before, and -1 matches no tab, so all
    // must be off. The last row shows that a valid request works again afterwards.
    for (const auto& [page, shown, on] : std::vector<std::tuple<int, int, int>>{{6, 6, 6}, {7, 6, -1}, {2, 2, 2}}) {
        call(frame, "guiWindowChanged", 1, page, 0);
        EXPECT_EQ(frame->pageStack()->currentIndex(), shown) << page;
        for (int i = 0; i < PartDetail::kPages; ++i)
            EXPECT_EQ(frame->tabButton(i)->isOn(), i == on) << page << " tab " << i;
    }
}

TEST_F(PartDetailWindow, FocusRequestsOfAnotherPartAreIgnored)
{
    Frame* part3 = openPart(3);
    Frame* part5 = openPart(5);
    ASSERT_NE(part3, nullptr);
    ASSERT_NE(part5, nullptr);
    CDial* cutoff3 = qobject_cast<CDial*>(entry(part3, 4, 0)->control);
    // The lookup does not check the part, so what keeps part 5's window from reacting is the test
    // in remoteFocusChanged.
    EXPECT_EQ(part3->control(kMixPart, kCutoff), cutoff3);
    for (Frame* frame : {part3, part5}) {
        QWidget* window = frame->window();
        window->show();
        window->activateWindow();
        // Brings up the page with the cutoff dial, so that the dial is on the visible page when
        // the request arrives.
        frame->setTab(4);
        // Middle byte 2 is the index of part 3, and both windows get the same request.
        call(frame, "remoteFocusChanged", kMixPart, 2, kCutoff);
    }
    // focusWidget() gives the child that last received setFocus within its window, so both windows
    // can be checked although only one can be active.
    EXPECT_EQ(part3->focusWidget(), cutoff3);
    EXPECT_NE(part5->focusWidget(), qobject_cast<CDial*>(entry(part5, 4, 0)->control));
}

// A drum bank's voices have no filter sustain: its control and caption go while the part plays one.
TEST_F(PartDetailWindow, TheVoiceDecidesWhichControlsShow)
{
    Frame* frame = openPart(3);
    ASSERT_NE(frame, nullptr);
    const PageRecord* sustain = entry(frame, 4, 6);
    ASSERT_NE(sustain, nullptr);
    // Makes sure that this cell really is the sustain before its visibility is used as evidence.
    ASSERT_EQ(sustain->slider->currentAddress().lo, kFEGSustain);
    // Kept so that the part's bank can be put back after the loop.
    const LONG bank = readValue(kMixPart, 2, 0x00);
    // First a bank that hides the control, then one that shows it, so both directions of the
    // change are covered.
    for (const auto& [msb, shown] : std::vector<std::pair<int, bool>>{{0x7F, false}, {0x3F, true}}) {
        writeValue(kMixPart, 2, 0x00, msb);
        // The change reaches the form through a notification, hence the wait. isHidden() tells the
        // widget's own state, so it also works while its page is not on top.
        ASSERT_TRUE(deliverUntil([&] { return qobject_cast<CDial*>(sustain->control)->isHidden() != shown; })) << msb;
        EXPECT_EQ(sustain->slider->isHidden(), !shown);
        EXPECT_EQ(sustain->caption->isHidden(), !shown);
        EXPECT_FALSE(entry(frame, 4, 0)->caption->isHidden()) << "the cutoff stays";
    }
    writeValue(kMixPart, 2, 0x00, bank);

    const PageRecord* voice = entry(frame, 0, 1);
    ASSERT_TRUE(deliverUntil([&] { return !qobject_cast<CHotspotLabel*>(voice->control)->text().isEmpty(); }));
    EXPECT_FALSE(qobject_cast<CHotspotLabel*>(entry(frame, 0, 0)->control)->text().isEmpty()) << "the bank has a name";
    // The click travels through the form's voiceClick signal to openVoiceDialog, which adds part
    // index 2 to 17 and so invokes action 19.
    emit qobject_cast<CHotspotLabel*>(voice->control)->hotspotClicked();
    ASSERT_FALSE(services.invocations.empty());
    EXPECT_EQ(services.invocations.back().identity, toQUuid(kDialogsAddOnId));
    EXPECT_EQ(services.invocations.back().action, 19);
}

TEST_F(PartDetailWindow, AMovedControlSendsItsPartsParameterToTheDevice)
{
    Frame* frame = openPart(2);
    ASSERT_NE(frame, nullptr);
    CDial* cutoff = qobject_cast<CDial*>(entry(frame, 4, 0)->control);
    // Picks a value the dial does not hold yet, so that setValue is a real change: 50, or 51 if it
    // is already at 50.
    const int target = cutoff->value() == 50 ? 51 : 50;
    cutoff->setValue(target);
    // Action 2 opened the window, so its part has index 1; part 0 next to it must not get the
    // value.
    EXPECT_EQ(readValue(kMixPart, 1, kCutoff), target);
    EXPECT_NE(readValue(kMixPart, 0, kCutoff), target);
    ASSERT_FALSE(port().sent().isEmpty());
    const QByteArray& message = port().sent().back();
    // A system exclusive message starts with F0 and ends with F7. In between, the address has to
    // appear as hi 37, part 01, lo 17.
    EXPECT_EQ(uchar(message[0]), 0xF0);
    EXPECT_EQ(uchar(message.back()), 0xF7);
    EXPECT_TRUE(message.contains(QByteArray("\x37\x01\x17", 3)));

    // Another part: every control follows it.
    QMetaObject::invokeMethod(frame, "setLayerNumber", Qt::DirectConnection, Q_ARG(int, 6));
    // The dial is still the same widget; only the part in its address moves, from 1 to 6, and the
    // label shows one more.
    EXPECT_EQ(cutoff->currentAddress().mid, 6);
    EXPECT_EQ(frame->partNumber()->text(), "7");
    // 16 is one past the last index, so the call is refused and the window stays on part 6.
    QMetaObject::invokeMethod(frame, "setLayerNumber", Qt::DirectConnection, Q_ARG(int, 16));
    EXPECT_EQ(frame->partIndex(), 6);
}

} // namespace
