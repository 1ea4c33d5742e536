/*
 * Turns a label into a click target: hotspotClicked is emitted when a left press and its release
 * both land in the hot spot, or on Space, Return or Enter. m_pressedInside carries the result of
 * the press to the release.
 */
#include "widgets/CHotspotLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

CHotspotLabel::CHotspotLabel(QWidget* parent, const QString& name)
    : CLabelDisplay(parent, name)
{
}

bool CHotspotLabel::inHotSpot(const QPoint& position) const
{
    // A null hot spot makes the whole label clickable.
    return (m_hotSpot.isNull() ? rect() : m_hotSpot).contains(position);
}

void CHotspotLabel::mousePressEvent(QMouseEvent* event)
{
    m_pressedInside = event->button() == Qt::LeftButton && inHotSpot(event->position().toPoint());
    CLabelDisplay::mousePressEvent(event);
}

void CHotspotLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressedInside && event->button() == Qt::LeftButton && inHotSpot(event->position().toPoint());
    m_pressedInside = false;
    CLabelDisplay::mouseReleaseEvent(event);
    // Emitted last, so slots run with the press already cleared and the base class done.
    if (click)
        emit hotspotClicked();
}

void CHotspotLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first click of the pair has signalled already; the second press starts nothing.
    m_pressedInside = false;
    event->accept();
}

void CHotspotLabel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        emit hotspotClicked();
        return;
    default:
        CLabelDisplay::keyPressEvent(event);
    }
}
