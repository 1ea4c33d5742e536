/*
 * Keeps a current index into the strip and hands that sub-image to QLabel, which paints it;
 * changes of strip, count or index pass through showCurrent.
 */
#include "widgets/CPixmapSwitcher.h"

#include <QPainter>

#include <algorithm>

CPixmapSwitcher::CPixmapSwitcher(QWidget* parent, const QString& name)
    : QLabel(parent)
{
    setObjectName(name);
}

void CPixmapSwitcher::setCombinedImage(const QPixmap& strip, int subImages)
{
    m_image.setStrip(strip, subImages);
    showCurrent();
}

void CPixmapSwitcher::setnSubImages(int count)
{
    m_image.setCount(count);
    showCurrent();
}

int CPixmapSwitcher::nSubImages() const
{
    return m_image.requestedCount();
}

void CPixmapSwitcher::setCurrentImage(int index)
{
    m_current = index;
    showCurrent();
}

void CPixmapSwitcher::showCurrent()
{
    // The clamped index is stored: 5 on a strip of 3 becomes 2 and stays 2 with a longer strip, so
    // set the picture first. The inner max keeps the upper bound at 0 or more.
    m_current = std::clamp(m_current, 0, std::max(0, m_image.count() - 1));
    setPixmap(m_image.subImage(m_current));
}

void CPixmapSwitcher::paintEvent(QPaintEvent* event)
{
    if (!m_image.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), QColor(28, 28, 32));
    painter.setPen(QColor(70, 70, 78));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
