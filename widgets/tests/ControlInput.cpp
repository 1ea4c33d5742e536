/*
 * Builds Qt mouse, wheel and key events and delivers them before the call returns, so a test can
 * check the result on its next line. The mouse helpers all end in sendMouse, and the gestures
 * string presses, moves and releases together in the order a user would cause them.
 */
#include "ControlInput.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

namespace widgetstest {
namespace {

void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // Here button is the one that changed and buttons are those held after the event, so a move
    // passes none and left, a release left and none.
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

} // namespace

void press(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers)
{
    sendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
}

void moveTo(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers)
{
    sendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers);
}

void release(QWidget* widget, QPoint at)
{
    sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, {});
}

void drag(QWidget* widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
{
    press(widget, from, modifiers);
    // Passes through the midpoint: a drag from (20, 20) to (20, 10) stops at (20, 15), so the
    // control sees two steps.
    moveTo(widget, (from + to) / 2, modifiers);
    moveTo(widget, to, modifiers);
    release(widget, to);
}

void click(QWidget* widget, QPoint at)
{
    press(widget, at);
    release(widget, at);
}

void doubleClick(QWidget* widget, QPoint at)
{
    click(widget, at);
    sendMouse(widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, {});
    release(widget, at);
}

void wheelDelta(QWidget* widget, int angleDelta)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, angleDelta), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

void wheel(QWidget* widget, int notches)
{
    // One notch is an angle delta of 120, so -2 notches send -240.
    wheelDelta(widget, notches * QWheelEvent::DefaultDeltasPerStep);
}

void key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget, Qt::Key(key), modifiers);
}

} // namespace widgetstest
