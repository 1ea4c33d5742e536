#pragma once
// The container of every view window: a scroll area whose viewport holds the view frame (the
// widget that implements IEditorExtensions). T, the add-on class, only gives each add-on's
// container a type of its own. A container that is not destroyed on close only hides, keeping its
// frame and bindings; Tab and Shift+Tab stay among the frame's controls.

#include <QFocusEvent>
#include <QScrollArea>

template <class T>
class TCalyxScrollView : public QScrollArea {
public:
    explicit TCalyxScrollView(QWidget* parent = nullptr, Qt::WindowFlags flags = {}) : QScrollArea(parent)
    {
        setWindowFlags(flags);
        setFocusPolicy(Qt::NoFocus);
        setFocusProxy(nullptr);
    }

    // A window of the workspace with a title bar, a system menu and a close button but no
    // minimise or maximise buttons, deleted when it really closes.
    static TCalyxScrollView* createWindow()
    {
        auto* view = new TCalyxScrollView(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                       | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->setLineWidth(0);
        view->setFrameStyle(QFrame::NoFrame);
        return view;
    }

    // Puts `frame` into the viewport and gives the window exactly the frame's fixed size.
    void holdFrame(QWidget* frame)
    {
        setWidget(frame);
        setMaximumSize(frame->maximumSize());
        setFixedSize(maximumSize());
    }

    void setDestroyOnClose(bool destroy) { destroyOnClose = destroy; }
    bool destroysOnClose() const { return destroyOnClose; }

    // True for a widget below the viewport, false for the viewport itself and for anything else.
    bool isChildOfViewport(const QWidget* widget) const
    {
        if (!widget || widget == viewport())
            return false;
        for (const QWidget* w = widget; w && w != this; w = w->parentWidget())
            if (w->parentWidget() == viewport())
                return true;
        return false;
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (destroyOnClose) {
            QScrollArea::closeEvent(event);
            return;
        }
        hide();
        event->ignore();
    }

    // Raises the maximum height by how far the window moved down since the last focus-in, never
    // above where it was at the first.
    void focusInEvent(QFocusEvent* event) override
    {
        const int y = pos().y();
        if (firstY == -1) {
            firstY = lastY = y;
        } else if (y != lastY && y >= firstY) {
            setMaximumHeight(maximumHeight() + (y - lastY));
            lastY = y;
        }
        QScrollArea::focusInEvent(event);
    }

    // The next (or previous) widget of the focus chain that lies in the viewport and takes Tab
    // focus; when none does, the first widget met on the walk.
    bool focusNextPrevChild(bool next) override
    {
        if (!viewport())
            return false;
        QWidget* start = focusWidget() ? focusWidget() : this;
        const auto step = [next](QWidget* w) { return next ? w->nextInFocusChain() : w->previousInFocusChain(); };
        QWidget* first = step(start);
        if (!first || first == start)
            return false;
        for (QWidget* w = first;;) {
            if (qualifies(w)) {
                w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
            w = step(w);
            if (!w || w == first) {
                first->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
    }

private:
    bool qualifies(QWidget* w) const
    {
        return w != viewport() && w != this && isChildOfViewport(w) && (w->focusPolicy() & Qt::TabFocus)
            && !w->focusProxy() && w->isVisibleTo(this) && w->isVisible() && w->isEnabled();
    }

    int firstY = -1;
    int lastY = -1;
    bool destroyOnClose = true;
};
