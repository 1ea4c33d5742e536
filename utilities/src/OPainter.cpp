/*
 * Collects all painting in an off-screen pixmap and puts it on the widget in one step when the
 * painter is destroyed.
 */
#include "utilities/OPainter.h"

#include <QWidget>

namespace NS_Utilities {

namespace {

QPixmap pictureFor(const QWidget* widget)
{
    const qreal ratio = widget->devicePixelRatioF();
    // At ratio 2 a 100x50 widget gets 200x100 pixels, still painted in widget coordinates.
    QPixmap picture(widget->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    return picture;
}

} // namespace

OPainter::OPainter(QWidget* widget)
    : m_widget(widget)
    , m_pixmap(pictureFor(widget))
{
    begin(&m_pixmap);
    setFont(widget->font());
    setPen(widget->palette().color(widget->foregroundRole()));
    setBackground(widget->palette().brush(widget->backgroundRole()));
}

OPainter::~OPainter()
{
    // Painting must end while m_pixmap still exists: members are destroyed before the QPainter
    // base.
    end();
    QPainter onWidget(m_widget);
    onWidget.drawPixmap(0, 0, m_pixmap);
}

} // namespace NS_Utilities
