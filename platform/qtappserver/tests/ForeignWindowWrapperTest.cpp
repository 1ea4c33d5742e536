/*
 * Checks docking, stale handles, removal from another thread and activation reports, using real
 * widgets. In these tests the host is declared before the wrapper, so the wrapper is destroyed
 * first; otherwise the host would delete, as its child, an object that lives on the stack.
 */
#include "qtappserver/CForeignWindowWrapper.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The values passed to the callback, in order; shared by the file, so a test clears it before use.
QList<int> reports;
void recordFocus(CForeignWindowWrapper*, int active)
{
    reports.append(active);
}

// The position and size must survive the change of parent, and undocking must also hide the
// wrapper.
TEST(ForeignWindowWrapper, DocksIntoTheNamedHostWidgetAndLeavesIt)
{
    QWidget host;
    host.resize(400, 300);
    CForeignWindowWrapper wrapper(CForeignWindowWrapper::handleOf(&host), QPoint(5, 6), QSize(200, 100), nullptr);
    EXPECT_EQ(wrapper.parentWidget(), &host);
    EXPECT_TRUE(wrapper.inHostWindow());
    EXPECT_EQ(wrapper.hostWindow(), CForeignWindowWrapper::handleOf(&host));
    EXPECT_EQ(wrapper.pos(), QPoint(5, 6));
    EXPECT_EQ(wrapper.size(), QSize(200, 100));
    EXPECT_FALSE(wrapper.isMDIChild());

    wrapper.mySetParent(nullptr);
    EXPECT_EQ(wrapper.parentWidget(), nullptr);
    EXPECT_FALSE(wrapper.inHostWindow());
    EXPECT_FALSE(wrapper.isVisible());
}

// The wrapper is still built for a stale handle, just without a host.
TEST(ForeignWindowWrapper, AHandleOfNoLivingWidgetIsRefused)
{
    auto* gone = new QWidget;
    const HWND stale = CForeignWindowWrapper::handleOf(gone);
    delete gone;
    EXPECT_EQ(CForeignWindowWrapper::widgetOf(stale), nullptr);
    CForeignWindowWrapper wrapper(stale, {}, QSize(10, 10), nullptr);
    EXPECT_FALSE(wrapper.inHostWindow());
    EXPECT_EQ(wrapper.parentWidget(), nullptr);
}

TEST(ForeignWindowWrapper, RemovingTheParentFromAHostThreadDetachesAtOnceAndMovesTheWidgetOnTheGuiThread)
{
    QWidget host;
    CForeignWindowWrapper wrapper(CForeignWindowWrapper::handleOf(&host), {}, QSize(10, 10), nullptr);
    std::thread([&] { wrapper.myRemoveParent(); }).join();
    EXPECT_FALSE(wrapper.inHostWindow());
    // Only the flag has changed so far; the widget keeps its parent until the queued call runs.
    EXPECT_EQ(wrapper.parentWidget(), &host);
    // The queued call was posted to the wrapper itself, so its events are delivered here without
    // an event loop.
    QCoreApplication::sendPostedEvents(&wrapper);
    EXPECT_EQ(wrapper.parentWidget(), nullptr);
}

TEST(ForeignWindowWrapper, InAnMdiChildTheActiveSubWindowDecidesAndActivationIsReported)
{
    reports.clear();
    QMdiArea area;
    auto* container = new QWidget;
    QMdiSubWindow* child = area.addSubWindow(container);
    QMdiSubWindow* other = area.addSubWindow(new QWidget);
    area.show();
    // The other sub-window is active before the wrapper docks, so the wrapper starts inactive and
    // docking reports nothing.
    area.setActiveSubWindow(other);

    CForeignWindowWrapper wrapper(CForeignWindowWrapper::handleOf(container), {}, QSize(10, 10), recordFocus);
    EXPECT_TRUE(wrapper.isMDIChild());
    EXPECT_FALSE(wrapper.hostWindowActive());
    area.setActiveSubWindow(child);
    EXPECT_TRUE(wrapper.hostWindowActive());
    area.setActiveSubWindow(other);
    // Activating the wrapper's sub-window gives 1 and leaving it gives 0; repeated signals for the
    // same state would show up as extra entries.
    EXPECT_EQ(reports, QList<int>({1, 0}));
}

} // namespace
