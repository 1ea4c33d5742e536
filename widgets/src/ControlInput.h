#pragma once
// Input rules that every value control shares.

class QAbstractSlider;
class QKeyEvent;
class QWheelEvent;

namespace NS_Widgets {

// Whole wheel notches in the event (up or right positive), with what is left of a fine-grained
// wheel kept in `remainder` for the next event.
int wheelNotches(const QWheelEvent* event, int& remainder);

// Moves the slider one step a notch, up for the wheel turned up.
void stepByWheel(QAbstractSlider& slider, QWheelEvent* event, int& remainder);

// Return and Enter: a value control takes them (true) and does nothing, so they neither change
// the value nor reach a dialog's default button.
bool takeReturnKey(QKeyEvent* event);

} // namespace NS_Widgets
