// The mixer window: its action, its layout and picture, the windows it opens and the control
// surface's page and focus requests.

#include "MixerFixture.h"

#include "addons/AddOnIds.h"
#include "addons/IEditorExtensions.h"
#include "addons/TActionDescriptor.h"
#include "memapi/TMemProxy.h"
#include "widgets/CDial.h"
#include "widgets/CHotspotLabel.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPixmapSwitcher.h"

#include <QKeySequence>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <functional>
#include <set>

namespace {

// A detail window's frame as the mixer forwards requests to it.
class DetailFrame : public QWidget {
    Q_OBJECT

public:
    // One entry for each request received, with its arguments in call order, so a test can compare
    // number and content together.
    QList<QList<int>> pages;
    QList<QList<int>> focuses;

public slots:
    void guiWindowChanged(int window, int page, int mode) { pages.append({window, page, mode}); }
    void remoteFocusChanged(int hi, int mid, int lo) { focuses.append({hi, mid, lo}); }
};

class MixerWindow : public MixerFixture {
protected:
    MixerWindow()
    {
        // setWidget() makes the scroll area the frame's owner, so the frame goes with detailWindow
        // and needs no delete of its own.
        detailFrame = new DetailFrame;
        detailWindow.setWidget(detailFrame);
    }

    void pageRequest(int window, int page, int mode)
    {
        // The slot is looked up by name and the result is not checked, so a renamed slot would
        // show up only through the expectations of the tests.
        QMetaObject::invokeMethod(frame, "openGuiWindow", Q_ARG(int, window), Q_ARG(int, page), Q_ARG(int, mode));
    }
    void focusRequest(int hi, int mid, int lo)
    {
        QMetaObject::invokeMethod(frame, "remoteControlFocus", Q_ARG(int, hi), Q_ARG(int, mid), Q_ARG(int, lo));
    }
    std::vector<std::pair<QUuid, int>> invocations() const
    {
        // Copies the recorded invocations into plain pairs, in order, which can be compared with
        // an expected list in one step.
        std::vector<std::pair<QUuid, int>> out;
        for (const auto& i : services.invocations)
            out.emplace_back(i.identity, i.action);
        return out;
    }

    QScrollArea detailWindow;
    DetailFrame* detailFrame;
};

using Invoked = std::vector<std::pair<QUuid, int>>;

TEST_F(MixerWindow, ItsOneActionOpensByDefaultAndKeepsItsWindowOnClose)
{
    ASSERT_NE(addOn, nullptr);
    // Starts at 7 so that the 0 expected below proves that GetActionCount() wrote to it.
    int reserved = 7;
    EXPECT_EQ(addOn->GetActionCount(&reserved), 1);
    EXPECT_EQ(reserved, 0);
    HRESULT result = S_OK;
    // Actions are numbered from 1 and there is one, so 2 is already out of range.
    EXPECT_EQ(addOn->GetActionDescriptor(2, &result), nullptr);
    EXPECT_EQ(result, E_FAIL);
    TActionDescriptor* d = addOn->GetActionDescriptor(1, &result);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(toQUuid(d->addOnId), toQUuid(kMixerAddOnId));
    EXPECT_EQ(*d->title, QStringLiteral("Part Mixer"));
    EXPECT_EQ(*d->accelerator, QKeySequence(QStringLiteral("Ctrl+1")));
    EXPECT_EQ(*d->menuPath, QStringLiteral("&Windows[/]Part Mixer"));
    EXPECT_EQ(d->menuOrder, 4);
    EXPECT_EQ(d->itemOrder, 3);
    EXPECT_EQ(d->flags, 0x0141);
    EXPECT_EQ(d->windowId, 0);
    EXPECT_EQ(d->menuId, -1);
    // The descriptor goes back to the add-on that handed it out, and `d` must not be used after
    // this.
    addOn->FreeActionDescriptor(d);

    // One window: a second invocation only focuses it; closing hides it with its bindings.
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Part Mixer"));
    EXPECT_EQ(window->size(), QSize(841, 511));
    EXPECT_EQ(frame->objectName(), QStringLiteral("Channels"));
    window->show();
    // Null together with S_OK is not a failure: the window exists already, so there is no new one
    // to hand out.
    EXPECT_EQ(addOn->CreateExtension(1, &result), nullptr);
    EXPECT_EQ(result, S_OK);
    window->close();
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(addOn->CreateExtension(1, nullptr), nullptr);
    EXPECT_EQ(addOn->GetExtensions(window, nullptr), dynamic_cast<IEditorExtensions*>(frame));
    EXPECT_TRUE(proxy(control(strip(0), "ChannelFader"))->isConnected());
    // Once the window is gone, the next invocation builds a new one.
    delete window;
    // Stored in `window` again so that the fixture's destructor deletes the new window and not the
    // old one a second time. `frame` still points into the old window and must not be used from
    // here on.
    window = addOn->CreateExtension(1, nullptr);
    EXPECT_NE(window, nullptr);
}

TEST_F(MixerWindow, SixteenStripsAndTheMasterStripSitAtTheirPlacesAndThePictureIsDrawn)
{
    ASSERT_NE(frame, nullptr);
    for (int i = 1; i <= 16; ++i) {
        SCOPED_TRACE(i);
        QWidget* s = strip(i - 1);
        ASSERT_NE(s, nullptr);
        // Strips stand 46 pixels apart: the first starts at x 6 and the sixteenth at 696, which
        // ends it at 739, before the master strip at 744.
        EXPECT_EQ(s->geometry(), QRect(46 * i - 40, 4, 43, 501));
        EXPECT_EQ(control<QLabel>(s, "ChPartNumber")->text(), QStringLiteral("Part %1").arg(i));
        // The first strip has a picture of its own and the others alternate: strips 1, 2, 3 and 4
        // show images 0, 1, 2 and 1.
        EXPECT_EQ(control<CPixmapSwitcher>(s, "ChannelVoiceBackGround")->currentImage(), i == 1 ? 0 : i % 2 == 0 ? 1 : 2);
        // The voice names sit on the frame, on alternating rows.
        ASSERT_NE(voiceNameLabel(i - 1), nullptr);
        // A name is 72 wide but the strips are only 46 apart, so neighbours in one row would
        // overlap. With alternating rows, at y 44 and 60, names in the same row are 92 apart.
        EXPECT_EQ(voiceNameLabel(i - 1)->geometry(), QRect(46 * i - 38, i % 2 == 1 ? 44 : 60, 72, 11));
    }
    EXPECT_EQ(master()->geometry(), QRect(744, 78, 91, 428));
    auto* dummy = frame->findChild<COnOffButton*>(QStringLiteral("DummyButton"));
    ASSERT_NE(dummy, nullptr);
    EXPECT_TRUE(dummy->isHidden());
    EXPECT_EQ(dummy->focusPolicy(), Qt::NoFocus);

    window->show();
    const QImage shot = window->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(841, 511));
    std::set<QRgb> colours;
    // Samples every seventh pixel both ways, 121 by 73 points. Asking for more than eight colours
    // rules out a plain fill without tying the test to the exact picture.
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 8u);
}

TEST_F(MixerWindow, ClicksOpenThePartsDetailAndVoiceListAndTheCommonDetail)
{
    ASSERT_NE(frame, nullptr);
    window->show();
    const QUuid dialogs = toQUuid(kDialogsAddOnId);
    const QUuid partDetail = toQUuid(kPartDetailAddOnId);
    // Both dialog cases expect the part number plus 16, so part 16 gives action 32 and part 1
    // gives 17, while the part detail expects the number itself, 3 for part 3. The strip index is
    // one less in each case.
    const struct {
        const char* what;
        std::function<void()> click;
        Invoked expected;
    } cases[] = {
        {"voice name of part 16", [&] { QTest::mouseClick(voiceNameLabel(15), Qt::LeftButton, {}, {5, 5}); }, {{dialogs, 32}}},
        {"category of part 1",
         [&] { QTest::mouseClick(control(strip(0), "ChBankName"), Qt::LeftButton, {}, {5, 5}); }, {{dialogs, 17}}},
        {"detail of part 3", [&] { control<COnOffButton>(strip(2), "DetailButton")->click(); }, {{partDetail, 3}}},
        {"master detail", [&] { control<COnOffButton>(master(), "DetailButton")->click(); },
         {{toQUuid(kCommonDetailAddOnId), 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied before each click, so the comparison covers that click alone.
        services.invocations.clear();
        c.click();
        EXPECT_EQ(invocations(), c.expected);
    }
}

TEST_F(MixerWindow, APageRequestOpensItsWindowAndReachesTheActiveOne)
{
    ASSERT_NE(frame, nullptr);
    window->show();
    const QUuid partDetail = toQUuid(kPartDetailAddOnId);
    // Windows 1 to 16 stand for parts and 17 for the common detail. With mode -1 window 5 invokes
    // action 5; with modes 0 and 4 the action is 16 higher, so window 5 gives 21 and window 16
    // gives 32. Windows 0 and 18 invoke nothing, yet their request must still reach the active
    // window.
    const struct {
        int window, page, mode;
        Invoked expected;
    } cases[] = {
        {5, 2, -1, {{partDetail, 5}}},
        {5, 3, 0, {{partDetail, 21}}},
        {16, 1, 4, {{partDetail, 32}}},
        {17, 6, -1, {{toQUuid(kCommonDetailAddOnId), 1}}},
        {0, 1, -1, {}},
        {18, 1, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        services.invocations.clear();
        detailFrame->pages.clear();
        services.activeWindow = &detailWindow;
        pageRequest(c.window, c.page, c.mode);
        EXPECT_EQ(invocations(), c.expected);
        EXPECT_EQ(detailFrame->pages, QList<QList<int>>({{c.window, c.page, c.mode}}));
        // With the mixer active nothing is forwarded; the frame has no receivers left.
        services.activeWindow = window;
        pageRequest(c.window, c.page, c.mode);
        // The one entry is from the first request; a second would mean that the repeated request
        // was forwarded as well.
        EXPECT_EQ(detailFrame->pages.size(), 1);
    }
}

TEST_F(MixerWindow, AFocusRequestFocusesTheMixersControlOrGoesToTheActiveWindow)
{
    ASSERT_NE(frame, nullptr);
    window->show();
    services.activeWindow = window;
    auto* pan = control<CDial>(strip(2), "ChPan");
    // The middle number is the part counted from 0, so this address belongs to the pan dial of
    // strip(2).
    focusRequest(0x37, 2, 0x0E);
    EXPECT_EQ(frame->focusWidget(), pan);
    // The same request again must leave the focus on the dial and not move it on.
    focusRequest(0x37, 2, 0x0E);
    EXPECT_EQ(frame->focusWidget(), pan);
    auto* mute = control(strip(11), "MuteButton");
    focusRequest(0x01, 11, 0);
    EXPECT_EQ(frame->focusWidget(), mute);
    // An address no control of the mixer shows changes nothing.
    focusRequest(0x37, 2, 0x7F);
    EXPECT_EQ(frame->focusWidget(), mute);

    services.activeWindow = &detailWindow;
    // This is the pan dial's address, which the mixer does show, yet with another window active
    // the request must go there and the mixer's focus must stay on the mute button.
    focusRequest(0x37, 2, 0x0E);
    EXPECT_EQ(detailFrame->focuses, QList<QList<int>>({{0x37, 2, 0x0E}}));
    EXPECT_EQ(frame->focusWidget(), mute);
}

} // namespace

#include "MixerWindowTest.moc"
