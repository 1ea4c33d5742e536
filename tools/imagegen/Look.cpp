/*
 * Supplies the font and the small drawing steps that the picture code shares. The painting
 * functions save the painter's state on entry and restore it before returning, so callers keep
 * their pen, brush, font and render hints. They draw in the caller's coordinates and do no
 * clipping of their own.
 */
#include "Look.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace Look {

QFont legendFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void raisedPanel(QPainter& painter, const QRectF& rect, qreal radius)
{
    painter.save();
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, kPanel.lighter(112));
    fill.setColorAt(1, kPanel.darker(108));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kPanelDark, 1));
    // Insetting by half a pixel centres the one-pixel pen on pixel centres, so the outline stays
    // sharp and inside the rectangle.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.setPen(QPen(kPanelLight, 1));
    painter.drawLine(QPointF(rect.left() + radius + 1, rect.top() + 1.5), QPointF(rect.right() - radius - 1, rect.top() + 1.5));
    painter.restore();
}

void sunken(QPainter& painter, const QRect& rect, const QColor& fill)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect, fill);
    painter.setPen(kPanelDark);
    // The bevel lies one pixel outside `rect`, so the fill keeps its full size and neighbours must
    // leave that pixel free. The light lines come last and win the two corners they share with the
    // dark ones.
    painter.drawLine(rect.left() - 1, rect.top() - 1, rect.right() + 1, rect.top() - 1);
    painter.drawLine(rect.left() - 1, rect.top() - 1, rect.left() - 1, rect.bottom() + 1);
    painter.setPen(kPanelLight);
    painter.drawLine(rect.left() - 1, rect.bottom() + 1, rect.right() + 1, rect.bottom() + 1);
    painter.drawLine(rect.right() + 1, rect.top() - 1, rect.right() + 1, rect.bottom() + 1);
    painter.restore();
}

void legend(QPainter& painter, const QRect& rect, const QString& text, int pixelSize, const QColor& colour, int flags)
{
    painter.save();
    painter.setFont(legendFont(pixelSize));
    painter.setPen(colour);
    // Flags replace the centring and do not add to it; 0 stands for centred.
    painter.drawText(rect, flags ? flags : int(Qt::AlignCenter), text);
    painter.restore();
}

void screw(QPainter& painter, int x, int y, int size)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF head(x + 0.5, y + 0.5, size - 1, size - 1);
    QRadialGradient metal(head.center() - QPointF(size / 5.0, size / 5.0), size);
    metal.setColorAt(0, QColor(170, 176, 186));
    metal.setColorAt(1, QColor(60, 64, 72));
    painter.setPen(QPen(kPanelDark, 0.8));
    painter.setBrush(metal);
    painter.drawEllipse(head);
    painter.setPen(QPen(QColor(40, 42, 48), 1));
    const QPointF c = head.center();
    // For a screw of size 7 each arm is about 2.2 long, which keeps the cross inside the head.
    const qreal r = size / 3.2;
    painter.drawLine(c - QPointF(r, 0), c + QPointF(r, 0));
    painter.drawLine(c - QPointF(0, r), c + QPointF(0, r));
    painter.restore();
}

} // namespace Look
