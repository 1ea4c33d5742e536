/*
 * Turns wheel and Return key events into slider behaviour; the caller owns the wheel remainder and
 * passes the same variable each time, so partial turns add up.
 */
#include "ControlInput.h"

#include <QAbstractSlider>
#include <QKeyEvent>
#include <QWheelEvent>

namespace NS_Widgets {

int wheelNotches(const QWheelEvent* event, int& remainder)
{
    const QPoint delta = event->angleDelta();
    remainder += delta.y() != 0 ? delta.y() : delta.x();
    // Division truncates towards zero: -150 gives one notch down and leaves -30, and three events
    // of 40 give one notch up.
    const int notches = remainder / QWheelEvent::DefaultDeltasPerStep;
    remainder -= notches * QWheelEvent::DefaultDeltasPerStep;
    return notches;
}

void stepByWheel(QAbstractSlider& slider, QWheelEvent* event, int& remainder)
{
    const int notches = wheelNotches(event, remainder);
    if (notches != 0)
        slider.setValue(slider.value() + notches * slider.singleStep());
    event->accept();
}

bool takeReturnKey(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    event->accept();
    return true;
}

} // namespace NS_Widgets
