#pragma once
// What a focus request of the control surface asks of a window first: whether its focus is on the
// requested control already.

class QWidget;

// True when the window's focus widget is a control bound to exactly (hi, mid, lo).
bool focusIsOn(QWidget* window, int hi, int mid, int lo);
