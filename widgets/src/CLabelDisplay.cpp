#include "widgets/CLabelDisplay.h"

#include <QPainter>

CLabelDisplay::CLabelDisplay(QWidget* parent, const QString& name)
    : QLabel(parent)
{
    setObjectName(name);
}

void CLabelDisplay::setFocusColor(const QColor& colour)
{
    m_focusColour = colour;
    update();
}

void CLabelDisplay::setInverseColorOnFocus(bool inverse)
{
    m_inverse = inverse;
    update();
}

void CLabelDisplay::paintEvent(QPaintEvent* event)
{
    if (!hasFocus() || !m_focusColour.isValid()) {
        QLabel::paintEvent(event);
        return;
    }
    // The focus look is drawn here rather than through the palette, so a palette set by the
    // window stays as it was given.
    QPainter painter(this);
    QColor text = m_focusColour;
    if (m_inverse) {
        painter.fillRect(rect(), m_focusColour);
        text = palette().color(backgroundRole());
    }
    painter.setPen(text);
    painter.drawText(contentsRect().adjusted(margin(), margin(), -margin(), -margin()), int(alignment()), QLabel::text());
}

void CLabelDisplay::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    update();
}

void CLabelDisplay::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    update();
}
