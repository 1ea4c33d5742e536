/*
 * Draws a horizontal bar with the value as text and lets the mouse drag or click it. The value
 * lives twice, in QAbstractSlider and in CProxyControl: valueChanged carries user input to
 * commitValue, and showParameterValue copies the parameter's range and value back. A press only
 * records its place; the move or release that follows decides between a drag, a step and a jump.
 */
#include "widgets/CTextSlider.h"

#include "ControlInput.h"
#include "NumberFormat.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// A press that moves less than this is a click.
constexpr int kDragThreshold = 3;

} // namespace

CTextSlider::CTextSlider(QWidget* parent, const QString& name, Qt::WindowFlags flags)
    : QAbstractSlider(parent)
    , CProxyControl(0, 127)
{
    if (flags)
        setWindowFlags(flags);
    setObjectName(name);
    setOrientation(Qt::Horizontal);
    setRange(0, 127);
    setTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    connect(this, &QAbstractSlider::valueChanged, this, [this](int value) {
        commitValue(value);
        update();
    });
}

void CTextSlider::setFormatLabel(const QString& format)
{
    m_format = format;
    update();
}

void CTextSlider::setRangeDiv(double divisor)
{
    // A divisor of 0 would show infinities; such a slider shows its plain value.
    m_divisor = divisor == 0.0 ? 1.0 : divisor;
    update();
}

void CTextSlider::setUseTableId(bool use)
{
    m_useTableId = use;
    update();
}

void CTextSlider::setEnableFocusRect(bool enable)
{
    m_focusRect = enable;
    update();
}

void CTextSlider::forceUpdate()
{
    refreshFromParameter();
    update();
}

QString CTextSlider::displayText() const
{
    // Table text bypasses both format and divisor. Otherwise a value of 5 with divisor 10 and
    // format "%3.2f" reads 0.50.
    if (m_useTableId && tableId() >= 0)
        return parameterText(parameterValue());
    return NS_Widgets::formatNumber(m_format, parameterValue() / m_divisor);
}

void CTextSlider::showParameterValue()
{
    // Range first, because setValue clamps to the range in force: -10 set under 0..127 would
    // become 0.
    setRange(parameterMinimum(), parameterMaximum());
    setValue(parameterValue());
    update();
}

void CTextSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor foreground = isEnabled() ? palette().color(QPalette::WindowText) : QColor(128, 128, 128);
    const double t = maximum() > minimum() ? double(value() - minimum()) / double(maximum() - minimum()) : 0.0;
    QColor bar = foreground;
    bar.setAlpha(70);
    painter.fillRect(QRectF(0, 1, width() * t, height() - 2), bar);
    painter.setPen(foreground);
    painter.drawText(rect(), Qt::AlignCenter, displayText());
    if (m_focusRect && hasFocus())
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

int CTextSlider::valueAtX(int x) const
{
    // Dividing by width - 1 lets the last pixel reach the maximum.
    const double t = std::clamp(double(x) / std::max(1, width() - 1), 0.0, 1.0);
    return minimum() + int(std::lround(t * (maximum() - minimum())));
}

void CTextSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressPosition = event->position().toPoint();
    m_pressValue = value();
    event->accept();
}

void CTextSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    // Travel counts from the press, not from the last move, so rounding does not add up and
    // returning to the start restores the value.
    const int travel = event->position().toPoint().x() - m_pressPosition.x();
    // Once the drag has begun the threshold no longer applies, so small offsets count too.
    if (!m_dragging && std::abs(travel) < kDragThreshold) {
        event->accept();
        return;
    }
    if (!m_dragging) {
        m_dragging = true;
        setSliderDown(true);
    }
    const int range = maximum() - minimum();
    // Without Shift the full width spans the range: 28 of 56 pixels over 0..10 adds 5. With Shift
    // each pixel is one unit.
    const int change = event->modifiers() & Qt::ShiftModifier ? travel : int(std::lround(double(travel) * range / std::max(1, width())));
    setValue(m_pressValue + change);
    event->accept();
}

void CTextSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = false;
    if (m_dragging) {
        m_dragging = false;
        setSliderDown(false);
    } else if (m_clickStepping) {
        // At width 56 a press at x 50 lies in the right half and steps up.
        setValue(value() + (m_pressPosition.x() < width() / 2 ? -singleStep() : singleStep()));
    } else {
        setValue(valueAtX(m_pressPosition.x()));
    }
    event->accept();
}

void CTextSlider::wheelEvent(QWheelEvent* event)
{
    NS_Widgets::stepByWheel(*this, event, m_wheelRemainder);
}

void CTextSlider::keyPressEvent(QKeyEvent* event)
{
    if (!NS_Widgets::takeReturnKey(event))
        QAbstractSlider::keyPressEvent(event);
}
