/*
 * Cuts single pictures out of a pixmap that stacks them from top to bottom. count settles how many
 * there are, subImageSize divides the height by it, and look tints and then greys the cut picture.
 * Without a strip the results are empty.
 */
#include "widgets/CombinedImage.h"

#include "utilities/PixmapTools.h"

#include <algorithm>

namespace NS_Widgets {

CombinedImage::CombinedImage(const QPixmap& strip, int count)
    : m_strip(strip)
    , m_count(count)
{
}

void CombinedImage::setStrip(const QPixmap& strip, int count)
{
    m_strip = strip;
    // A count of 0 or less keeps the previous one.
    if (count > 0)
        m_count = count;
}

int CombinedImage::count() const
{
    // A count below 1 or above the pixel height makes the whole strip one picture, so a sub-image
    // is never less than a pixel high.
    if (m_strip.isNull() || m_count < 1 || m_count > m_strip.height())
        return m_strip.isNull() ? 0 : 1;
    return m_count;
}

QSize CombinedImage::subImageSize() const
{
    const int n = count();
    return n == 0 ? QSize() : QSize(m_strip.width(), m_strip.height() / n);
}

QPixmap CombinedImage::subImage(int index) const
{
    const int n = count();
    if (n == 0)
        return QPixmap();
    const int row = std::clamp(index, 0, n - 1);
    const QSize size = subImageSize();
    return m_strip.copy(0, row * size.height(), size.width(), size.height());
}

QPixmap CombinedImage::look(int index, bool tintForFocus, const QColor& focusColour, bool enabled) const
{
    QPixmap picture = subImage(index);
    if (picture.isNull())
        return picture;
    if (tintForFocus && focusColour.isValid())
        picture = QPixmap::fromImage(NS_Utilities::applyFocusHilite(focusColour, picture));
    if (!enabled)
        picture = QPixmap::fromImage(NS_Utilities::applyGreyTransformation(picture));
    return picture;
}

} // namespace NS_Widgets
