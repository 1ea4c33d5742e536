/*
 * Draws and drives a vertical slider whose thumb is either a picture or a painted block. thumbRect
 * turns the value into a thumb position and valueAtThumbTop turns a position back, so the two must
 * use the same travel and flip rule. Mouse input sets the value through the second, with
 * SliderDrag holding the pressed state and the tip; each value change then comes back through
 * onValueChanged, which refreshes the tip and repaints.
 */
#include "widgets/CSlider.h"

#include "ControlInput.h"
#include "SliderDrag.h"

#include "utilities/PixmapTools.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

CSlider::CSlider(QWidget* parent, const QString& name)
    : QAbstractSlider(parent)
    , m_drag(std::make_unique<NS_Widgets::SliderDrag>(*this))
{
    setObjectName(name);
    setOrientation(Qt::Vertical);
    setTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setFlipValues(false);
    connect(this, &QAbstractSlider::valueChanged, this, &CSlider::onValueChanged);
}

// Defaulted here because deleting through the unique_ptr needs SliderDrag to be a complete type.
CSlider::~CSlider() = default;

void CSlider::setThumbImage(const QPixmap& thumb)
{
    m_thumb = thumb;
    update();
}

void CSlider::setFlipValues(bool flipped)
{
    m_flipped = flipped;
    // The keys move the thumb the way they point: Up raises the value only when the maximum is on
    // top.
    setInvertedControls(!flipped);
    update();
}

void CSlider::setFocusColor(const QColor& colour)
{
    m_focusColour = colour;
    update();
}

QString CSlider::valueText() const
{
    return QString::number(value());
}

QSize CSlider::thumbSize() const
{
    // Dividing by the pixel ratio gives logical pixels, the unit of the widget's own geometry.
    if (!m_thumb.isNull())
        return m_thumb.size() / m_thumb.devicePixelRatio();
    return QSize(width(), std::clamp(height() / 10, 6, 16));
}

// Centres the thumb across the width and places it by value. Flipped on a height of 132 with a
// 13-pixel thumb, the travel is 119, so 64 in 0..127 gives 63/127 of it, a top of 59. An empty
// range puts t at 0.
QRect CSlider::thumbRect() const
{
    const QSize size = thumbSize();
    const int travel = std::max(0, height() - size.height());
    const double t = maximum() > minimum() ? double(value() - minimum()) / double(maximum() - minimum()) : 0.0;
    const int top = int(std::lround((m_flipped ? 1.0 - t : t) * travel));
    return QRect(QPoint((width() - size.width()) / 2, top), size);
}

int CSlider::valueAtThumbTop(int top) const
{
    // At least 1, so a widget no taller than its thumb does not divide by zero. A top beyond
    // either end is clamped to the range.
    const int travel = std::max(1, height() - thumbSize().height());
    const double t = std::clamp(double(top) / travel, 0.0, 1.0);
    return minimum() + int(std::lround((m_flipped ? 1.0 - t : t) * (maximum() - minimum())));
}

void CSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const bool focused = hasFocus();

    const qreal groove = std::max(2.0, width() / 6.0);
    // The track runs between the two extreme positions of the thumb's centre, so the eleven ticks
    // mark tenths of the range.
    const QRectF track(width() / 2.0 - groove / 2, thumbSize().height() / 2.0, groove, height() - thumbSize().height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 20, 20));
    painter.drawRoundedRect(track, groove / 2, groove / 2);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    for (int tick = 0; tick <= 10; ++tick) {
        const qreal y = track.top() + track.height() * tick / 10.0;
        painter.drawLine(QPointF(1, y), QPointF(width() / 2.0 - groove, y));
    }

    const QRect thumb = thumbRect();
    if (!m_thumb.isNull()) {
        QPixmap picture = m_thumb;
        if (focused && m_focusColour.isValid())
            picture = QPixmap::fromImage(NS_Utilities::applyFocusHilite(m_focusColour, picture));
        if (!enabled)
            picture = QPixmap::fromImage(NS_Utilities::applyGreyTransformation(picture));
        painter.drawPixmap(thumb.topLeft(), picture);
        return;
    }
    QLinearGradient shade(thumb.topLeft(), thumb.bottomLeft());
    shade.setColorAt(0, enabled ? QColor(215, 215, 220) : QColor(170, 170, 170));
    shade.setColorAt(1, enabled ? QColor(120, 120, 125) : QColor(125, 125, 125));
    painter.setBrush(shade);
    painter.setPen(QPen(focused && m_focusColour.isValid() && enabled ? m_focusColour : QColor(30, 30, 30), 1));
    painter.drawRoundedRect(QRectF(thumb).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    painter.setPen(QPen(enabled ? QColor(20, 20, 20) : QColor(90, 90, 90), 1));
    painter.drawLine(QPointF(thumb.left() + 2, thumb.center().y() + 0.5), QPointF(thumb.right() - 1, thumb.center().y() + 0.5));
}

void CSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int y = event->position().toPoint().y();
    // Only y is tested against the thumb, so a press beside a narrow one still grabs it.
    const QRect thumb = thumbRect();
    // A press outside the thumb takes the thumb's centre to the pointer, then drags from there.
    m_grabOffset = thumb.contains(thumb.center().x(), y) ? y - thumb.top() : thumb.height() / 2;
    // The drag starts before the value is set, so the change reaches the tip through
    // onValueChanged.
    m_drag->begin(m_numberToolTip, valueText());
    setValue(valueAtThumbTop(y - m_grabOffset));
    event->accept();
}

void CSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag->active()) {
        event->ignore();
        return;
    }
    setValue(valueAtThumbTop(event->position().toPoint().y() - m_grabOffset));
    event->accept();
}

void CSlider::mouseReleaseEvent(QMouseEvent* event)
{
    // A release that ended no drag is left unaccepted and goes on to the parent.
    event->setAccepted(m_drag->end(event));
}

void CSlider::wheelEvent(QWheelEvent* event)
{
    NS_Widgets::stepByWheel(*this, event, m_wheelRemainder);
}

void CSlider::keyPressEvent(QKeyEvent* event)
{
    if (!NS_Widgets::takeReturnKey(event))
        QAbstractSlider::keyPressEvent(event);
}

void CSlider::onValueChanged()
{
    m_drag->follow(valueText());
    update();
}
