#pragma once
// Counting widgets, and showing a widget as disabled under a faded picture of itself. GUI thread
// only.

class QWidget;

namespace NS_Utilities {

// With a widget: 1 plus the number of its descendant widgets; without: every widget of the
// application.
int numberOfWidgets(QWidget* widget);

// `disable` covers `widget` with a faded picture of itself and hides its other children (once:
// while the cover shows nothing changes); without `disable` the cover goes and the children show
// again. `remove` deletes the cover first, and with `disable` also deletes `widget` later, or
// without it shows `widget`.
void hideShowWidgets(bool disable, QWidget* widget, bool remove);

} // namespace NS_Utilities
