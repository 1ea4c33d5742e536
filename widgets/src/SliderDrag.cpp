/*
 * Carries the state of one mouse drag on a slider it does not own. The order is begin, any number
 * of follow calls, then end; outside a drag follow does nothing and end returns false.
 */
#include "SliderDrag.h"

#include <QAbstractSlider>
#include <QMouseEvent>
#include <QToolTip>

namespace NS_Widgets {

SliderDrag::SliderDrag(QAbstractSlider& slider)
    : m_slider(slider)
{
}

void SliderDrag::begin(bool numberToolTip, const QString& text)
{
    m_active = true;
    m_toolTip = numberToolTip;
    m_slider.setSliderDown(true);
    follow(text);
}

void SliderDrag::follow(const QString& text) const
{
    if (!m_active || !m_toolTip)
        return;
    // Beside the control's top right corner, so the tip never covers the control being dragged.
    const QPoint at = m_slider.mapToGlobal(QPoint(m_slider.width() + 2, 0));
    QToolTip::showText(at, text, &m_slider, QRect(), 60000);
}

bool SliderDrag::end(const QMouseEvent* event)
{
    if (!m_active || event->button() != Qt::LeftButton)
        return false;
    // Cleared before the slider is released, so a handler run by that release finds no drag and
    // cannot bring the tip back.
    m_active = false;
    m_slider.setSliderDown(false);
    if (m_toolTip)
        QToolTip::hideText();
    return true;
}

} // namespace NS_Widgets
