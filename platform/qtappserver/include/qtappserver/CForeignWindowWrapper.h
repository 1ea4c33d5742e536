#pragma once
// The editor's main window placed inside a window of the host. The host names its window by an
// opaque handle; on this platform the handle of a host widget is made with handleOf, and a
// handle that names no living widget is refused rather than dereferenced.

#include "com/WindowTypes.h"

#include <QMainWindow>
#include <QPointer>
#include <QRecursiveMutex>

#include <atomic>

class QMdiArea;
class QMdiSubWindow;

class CForeignWindowWrapper : public QMainWindow {
    Q_OBJECT
public:
    // Called with 1 when the host window holding the wrapper becomes active and 0 when it stops
    // being active; it runs on the GUI thread, under the wrapper's lock.
    using FocusCallback = void (*)(CForeignWindowWrapper* wrapper, int active);

    // Docks into `hostWindow` at `position` with `size` (nothing is docked for a handle that
    // names no widget).
    CForeignWindowWrapper(HWND hostWindow, const QPoint& position, const QSize& size, FocusCallback focusCallback);
    ~CForeignWindowWrapper() override;

    static HWND handleOf(QWidget* widget);
    // The living widget of a handle, or null.
    static QWidget* widgetOf(HWND handle);

    // Moves the wrapper into `hostWindow` (null: out of any host window, hidden and without a
    // parent). GUI thread only.
    void mySetParent(HWND hostWindow, const QPoint& position = {});
    // Detaches from the host window at once; off the GUI thread the widget itself follows on the
    // GUI thread, while inHostWindow answers false from now on.
    void myRemoveParent();
    bool inHostWindow() const;
    HWND hostWindow() const;

    // The host window sits in a multiple-document area of the host.
    bool isMDIChild() const;
    // The host window holding the wrapper is the host's active window: the active sub-window of
    // its area for an MDI child, else the application's active window.
    bool hostWindowActive() const;
    // Gives (true) or takes (false) the application's focus to the wrapper's top-level window.
    void winFocus(bool on);

    QRecursiveMutex* lock() { return &m_lock; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMdiSubWindow* mdiChild() const;
    void watchHostWindow(QWidget* host);
    void reportActivation();

    FocusCallback m_focusCallback;
    QPointer<QWidget> m_host;
    QPointer<QWidget> m_watchedWindow;
    // A plain object pointer: the wrapper can be destroyed as a descendant of the area, whose
    // QMdiArea part is already gone by then.
    QPointer<QObject> m_watchedArea;
    std::atomic<bool> m_inHostWindow{false};
    QRecursiveMutex m_lock;
    bool m_active = false;
};
