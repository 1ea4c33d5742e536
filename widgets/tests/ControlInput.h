#pragma once
// Mouse, wheel and key input for the control tests, sent straight to the widget.

#include <QPoint>
#include <Qt>

class QWidget;

namespace widgetstest {

void press(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers = {});
void moveTo(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers = {});
void release(QWidget* widget, QPoint at);
void drag(QWidget* widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {});
void click(QWidget* widget, QPoint at);
// What a window system sends for a double click: press, release, double-click press, release.
void doubleClick(QWidget* widget, QPoint at);
// `notches` of a mouse wheel (positive up), or a fine wheel's raw angle delta.
void wheel(QWidget* widget, int notches);
void wheelDelta(QWidget* widget, int angleDelta);
void key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = {});

} // namespace widgetstest
