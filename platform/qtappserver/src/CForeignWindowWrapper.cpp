/*
 * Docks a main window into a host widget and tells a callback when the host window gains or loses
 * activation. mySetParent does the docking and undocking, and passes the new host on to
 * watchHostWindow. That installs an event filter on the host's top-level window and, inside a
 * multiple-document area, also listens for sub-window changes. Both sources end in
 * reportActivation, which calls back only on a real change. Widget work belongs to the GUI thread;
 * only an atomic flag is changed directly from elsewhere.
 */
#include "qtappserver/CForeignWindowWrapper.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QThread>

namespace {

bool onGuiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

CForeignWindowWrapper::CForeignWindowWrapper(HWND hostWindow, const QPoint& position, const QSize& size,
                                             FocusCallback focusCallback)
    : m_focusCallback(focusCallback)
{
    // The size is set before docking, because mySetParent already shows the widget.
    resize(size);
    mySetParent(hostWindow, position);
}

CForeignWindowWrapper::~CForeignWindowWrapper()
{
    watchHostWindow(nullptr);
}

HWND CForeignWindowWrapper::handleOf(QWidget* widget)
{
    return static_cast<HWND>(widget);
}

QWidget* CForeignWindowWrapper::widgetOf(HWND handle)
{
    if (!handle || !onGuiThread())
        return nullptr;
    // The handle is only compared by address with the widgets Qt currently lists, so a stale one
    // is never followed.
    for (QWidget* widget : QApplication::allWidgets())
        if (static_cast<HWND>(widget) == handle)
            return widget;
    return nullptr;
}

void CForeignWindowWrapper::mySetParent(HWND hostWindow, const QPoint& position)
{
    QWidget* host = widgetOf(hostWindow);
    if (!host) {
        hide();
        setParent(nullptr);
        m_host = nullptr;
        m_inHostWindow = false;
        watchHostWindow(nullptr);
        return;
    }
    // Changing the parent hides a widget, which is why show ends this path. The position counts
    // from the host's top left corner, so the move follows the new parent.
    setParent(host, Qt::Widget);
    move(position);
    // The host and the flag are set before watchHostWindow, which reads both through mdiChild and
    // hostWindowActive.
    m_host = host;
    m_inHostWindow = true;
    watchHostWindow(host);
    show();
}

void CForeignWindowWrapper::myRemoveParent()
{
    m_inHostWindow = false;
    if (onGuiThread()) {
        mySetParent(nullptr);
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The wrapper may have been docked again before this queued call runs; the flag is
            // then true and the new host is kept.
            if (!m_inHostWindow)
                mySetParent(nullptr);
        },
        Qt::QueuedConnection);
}

bool CForeignWindowWrapper::inHostWindow() const
{
    return m_inHostWindow;
}

HWND CForeignWindowWrapper::hostWindow() const
{
    return m_inHostWindow ? handleOf(m_host.data()) : nullptr;
}

QMdiSubWindow* CForeignWindowWrapper::mdiChild() const
{
    // The host may sit several levels below the sub-window, so the walk climbs the parents until
    // it meets one.
    for (QWidget* widget = m_host.data(); widget; widget = widget->parentWidget())
        if (auto* child = qobject_cast<QMdiSubWindow*>(widget))
            return child;
    return nullptr;
}

bool CForeignWindowWrapper::isMDIChild() const
{
    return mdiChild() != nullptr;
}

bool CForeignWindowWrapper::hostWindowActive() const
{
    if (!m_inHostWindow || !m_host)
        return false;
    if (QMdiSubWindow* child = mdiChild())
        return child->mdiArea() && child->mdiArea()->activeSubWindow() == child;
    return QApplication::activeWindow() == m_host->window();
}

void CForeignWindowWrapper::winFocus(bool on)
{
    if (on) {
        window()->activateWindow();
        return;
    }
    // Focus is taken away only when it lies in the wrapper's own top-level window; focus in
    // another window stays.
    if (QWidget* focused = QApplication::focusWidget(); focused && focused->window() == window())
        focused->clearFocus();
}

// Old connections are dropped before new ones are made, so docking again does not report twice.
// The current state is stored without a callback, so the first report is the first change after
// docking.
void CForeignWindowWrapper::watchHostWindow(QWidget* host)
{
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    if (m_watchedArea)
        m_watchedArea->disconnect(this);
    QMdiSubWindow* child = host ? mdiChild() : nullptr;
    m_watchedWindow = host ? host->window() : nullptr;
    QMdiArea* area = child ? child->mdiArea() : nullptr;
    m_watchedArea = area;
    if (m_watchedWindow)
        m_watchedWindow->installEventFilter(this);
    if (area)
        connect(area, &QMdiArea::subWindowActivated, this, [this] { reportActivation(); });
    m_active = hostWindowActive();
}

bool CForeignWindowWrapper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow
        && (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowActivate
            || event->type() == QEvent::WindowDeactivate))
        reportActivation();
    return QMainWindow::eventFilter(watched, event);
}

void CForeignWindowWrapper::reportActivation()
{
    const bool active = hostWindowActive();
    if (active == m_active)
        return;
    // Stored before the callback, so an activation event raised inside it compares with the new
    // state. The lock is recursive, so the callback may take it again on this thread.
    m_active = active;
    QMutexLocker guard(&m_lock);
    if (m_focusCallback)
        m_focusCallback(this, active ? 1 : 0);
}
