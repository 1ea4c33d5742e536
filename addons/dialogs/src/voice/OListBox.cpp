/*
 * Withholds Return and Enter from QListWidget and passes other keys on.
 */
#include "voice/OListBox.h"

#include <QKeyEvent>

void OListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // An ignored key event travels on to the parent widget.
        event->ignore();
        return;
    }
    QListWidget::keyPressEvent(event);
}
