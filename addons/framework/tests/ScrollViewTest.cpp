/*
 * Exercises the scroll container that holds an add-on's view frame: the Tab walk among the frame's
 * controls, the growth of its maximum height, its two ways of closing, and the add-on's search for
 * the frame inside it. Small local classes stand in for a real add-on and its frame, so no module
 * is loaded. The Tab tests share a fixture that builds a fresh container each time; the others
 * make their own.
 */
#include "addons/TCalyxScrollView.h"
#include "addons/TEditorExtensions.h"
#include "addons/TViewAddOn.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// A container whose protected handlers a test may call.
class Container : public TCalyxScrollView<Container> {
public:
    using TCalyxScrollView::focusNextPrevChild;
};

// Has no add-on behind it: the null handed to the base is enough here, as these tests need only
// the type and its interface.
class Frame : public QFrame, public TEditorExtensions {
public:
    explicit Frame(QWidget* parent) : QFrame(parent), TEditorExtensions(nullptr) {}
};

// The overrides are stubs that make the class concrete; what is tested is GetExtensions, inherited
// from the template.
class ViewAddOn final : public TViewAddOn<Frame> {
public:
    int GetActionCount(int*) override { return 1; }
    TActionDescriptor* GetActionDescriptor(int, HRESULT*) override { return nullptr; }
    QWidget* CreateExtension(int, HRESULT*) override { return nullptr; }
};

// A frame of five edits in the container, and one edit outside the viewport.
struct TabFixture : ::testing::Test {
    TabFixture()
    {
        // Qt appends new widgets to the focus chain, so the order of creation matters: the five
        // edits follow one another and the outside edit comes after edits[4].
        frame = new Frame(container.viewport());
        for (QLineEdit*& edit : edits)
            edit = new QLineEdit(frame);
        outside = new QLineEdit(&container);
        container.holdFrame(frame);
        container.show();
    }

    // Owns the widgets below through Qt's parent chain, so the plain pointers need no delete.
    Container container;
    Frame* frame = nullptr;
    QLineEdit* edits[5] = {};
    QLineEdit* outside = nullptr;
};

TEST_F(TabFixture, TabWalksTheViewportsControlsAndSkipsWhatCannotTakeTheFocus)
{
    edits[1]->hide();
    edits[2]->setEnabled(false);
    edits[3]->setFocusPolicy(Qt::ClickFocus);
    const struct {
        QLineEdit* from;
        bool next;
        QLineEdit* to;
    } cases[] = {
        {edits[0], true, edits[4]},  // past the hidden, the disabled and the click-only edits
        {edits[4], true, edits[0]},  // past the edit outside the viewport, round to the first
        {edits[0], false, edits[4]}, // backwards round the end
    };
    for (const auto& c : cases) {
        c.from->setFocus();
        EXPECT_TRUE(container.focusNextPrevChild(c.next));
        // focusWidget() reports the child that last got setFocus() even when the window is not
        // active, so the check does not depend on the desktop.
        EXPECT_EQ(container.focusWidget(), c.to);
    }
}

TEST_F(TabFixture, WithNoControlToTakeTheFocusTheFirstWidgetMetGetsIt)
{
    for (QLineEdit* edit : edits)
        edit->setFocusPolicy(Qt::NoFocus);
    // setFocus() works in spite of Qt::NoFocus, since the policy only governs Tab, click and
    // wheel. The neighbour is read before the call, while edits[4] is still the starting point.
    edits[4]->setFocus();
    QWidget* firstMet = edits[4]->nextInFocusChain();
    EXPECT_TRUE(container.focusNextPrevChild(true));
    EXPECT_EQ(container.focusWidget(), firstMet);
}

TEST(ScrollView, OnlyAMoveDownRaisesTheMaximumHeightAtAFocusIn)
{
    Container container;
    container.setMaximumHeight(300);
    QFocusEvent focusIn(QEvent::FocusIn);
    const struct {
        int y;
        int maximumHeight;
    } steps[] = {{50, 300}, {50, 300}, {70, 320}, {40, 320}, {90, 340}};
    // The first focus-in at 50 only sets the mark. 70 is 20 below it, so 300 becomes 320; 40 is a
    // move up and changes nothing; 90 is measured from the lowest place so far, 70, and not from
    // 40, which gives 340 and not 370.
    for (const auto& step : steps) {
        container.move(0, step.y);
        QCoreApplication::sendEvent(&container, &focusIn);
        EXPECT_EQ(container.maximumHeight(), step.maximumHeight) << step.y;
    }
}

TEST(ScrollView, AContainerThatIsNotDestroyedOnCloseOnlyHides)
{
    for (const bool destroy : {false, true}) {
        auto* container = Container::createWindow();
        container->setDestroyOnClose(destroy);
        container->show();
        QSignalSpy destroyed(container, &QObject::destroyed);
        EXPECT_EQ(container->close(), destroy);
        // No event loop runs in the test, so a deferred delete has to be delivered by hand before
        // the count is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(destroyed.count(), destroy ? 1 : 0);
        if (!destroy) {
            EXPECT_TRUE(container->isHidden());
            // A container that only hid still belongs to the test; the other one has deleted
            // itself by now.
            delete container;
        }
    }
}

TEST(ScrollView, TheViewAddOnFindsTheFrameInTheViewportOnly)
{
    ViewAddOn addOn;
    Container container;
    HRESULT result = E_FAIL;
    // An empty viewport is no failure: the answer is null, yet the result is S_OK.
    EXPECT_EQ(addOn.GetExtensions(&container, &result), nullptr);
    EXPECT_EQ(result, S_OK);
    QFrame plain;
    EXPECT_EQ(addOn.GetExtensions(&plain, nullptr), nullptr);

    auto* frame = new Frame(container.viewport());
    container.holdFrame(frame);
    EXPECT_EQ(addOn.GetExtensions(&container, &result), static_cast<IEditorExtensions*>(frame));
    // Handing in the frame itself finds nothing, because the search starts from a container's
    // viewport.
    EXPECT_EQ(addOn.GetExtensions(frame, &result), nullptr);
}

} // namespace
