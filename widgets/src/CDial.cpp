/*
 * Shows a parameter as a knob and lets the user turn it. A drag or key moves the QDial value,
 * valueChanged brings it to onValueChanged, and that commits it to the parameter. A change of the
 * parameter comes back through showParameterValue, which sets the QDial's range and value.
 * Painting reads the parameter side, so picture, arc and pointer follow the committed value. A
 * flag shared by all dials picks how a drag is read: by distance or by angle.
 */
#include "widgets/CDial.h"

#include "ControlInput.h"
#include "SliderDrag.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// One mode for all dials, read at each mouse move, so a change takes effect at once, even within a
// drag.
std::atomic<bool> g_verticalMode{false};

// The knob's travel: from the lower left (225 degrees, counter-clockwise from 3 o'clock) round
// through the top to the lower right, leaving the bottom quarter as the dead zone.
constexpr double kStartAngle = 225.0;
constexpr double kSweep = 270.0;

// Pixels of drag that cover the whole range: about one value a pixel for the usual 0-127
// parameters, never fewer than 64 pixels for small ranges nor more than 200 for large ones.
int dragSpan(int range)
{
    // A range of 10 takes 64 pixels, 127 takes 127, and 1000 takes 200, which is 5 values a pixel.
    return std::clamp(range, 64, 200);
}

double fraction(int value, int minimum, int maximum)
{
    // An empty range gives 0 instead of dividing by zero.
    return maximum > minimum ? double(value - minimum) / double(maximum - minimum) : 0.0;
}

} // namespace

CDial::CDial(QWidget* parent, const QString& name)
    : QDial(parent)
    , CProxyControl(0, 127)
    , m_drag(std::make_unique<NS_Widgets::SliderDrag>(*this))
{
    setObjectName(name);
    setRange(0, 127);
    setWrapping(false);
    setNotchesVisible(false);
    setTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    connect(this, &QAbstractSlider::valueChanged, this, &CDial::onValueChanged);
}

CDial::~CDial() = default;

void CDial::setVerticalMode(bool vertical)
{
    g_verticalMode = vertical;
}

bool CDial::verticalMode()
{
    return g_verticalMode;
}

void CDial::setCombinedImage(const QPixmap& strip, int subImages)
{
    m_image.setStrip(strip, subImages);
    update();
}

void CDial::setnSubImages(int count)
{
    m_image.setCount(count);
    update();
}

int CDial::nSubImages() const
{
    return m_image.requestedCount();
}

void CDial::setFocusColor(const QColor& colour)
{
    m_focusColour = colour;
    update();
}

void CDial::setTransparent(bool transparent)
{
    m_transparent = transparent;
    setAutoFillBackground(!transparent);
    update();
}

int CDial::currentSubImage() const
{
    const int n = m_image.count();
    if (n <= 1)
        return 0;
    // Spreads the range over the n pictures, with its ends on the first and the last: value 64 of
    // 0 to 127 with 31 pictures gives 0.504 * 30 = 15.1, so picture 15.
    return int(std::lround(fraction(parameterValue(), parameterMinimum(), parameterMaximum()) * (n - 1)));
}

void CDial::showParameterValue()
{
    // The range goes first, because setValue clamps to the range in force. Both calls may emit
    // valueChanged; commitValue ignores that during a display update.
    setRange(parameterMinimum(), parameterMaximum());
    setValue(parameterValue());
    update();
}

void CDial::onValueChanged(int value)
{
    commitValue(value);
    m_drag->follow(valueText());
}

void CDial::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_image.isNull()) {
        drawDefaultKnob(painter);
        return;
    }
    const QPixmap picture = m_image.look(currentSubImage(), hasFocus(), m_focusColour, isEnabled());
    // Size in logical pixels, so a high-resolution picture is centred correctly.
    const QSize size = picture.size() / picture.devicePixelRatio();
    painter.drawPixmap(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), picture);
}

void CDial::drawDefaultKnob(QPainter& painter) const
{
    const int side = std::min(width(), height());
    const QRectF ring(QPointF((width() - side) / 2.0 + 1.5, (height() - side) / 2.0 + 1.5), QSizeF(side - 3, side - 3));
    const QRectF body = ring.adjusted(side * 0.16, side * 0.16, -side * 0.16, -side * 0.16);
    const bool enabled = isEnabled();
    const QColor accent = !enabled ? QColor(110, 110, 110) : hasFocus() && m_focusColour.isValid() ? m_focusColour : QColor(0, 200, 255);
    const double t = fraction(parameterValue(), parameterMinimum(), parameterMaximum());

    const qreal track = std::max(1.5, side * 0.09);
    painter.setPen(QPen(QColor(55, 55, 55), track, Qt::SolidLine, Qt::FlatCap));
    // QPainter counts arcs in sixteenths of a degree, and a negative span runs clockwise.
    painter.drawArc(ring, int(kStartAngle * 16), int(-kSweep * 16));
    painter.setPen(QPen(accent, track, Qt::SolidLine, Qt::FlatCap));
    painter.drawArc(ring, int(kStartAngle * 16), int(-kSweep * t * 16));

    QRadialGradient shade(body.center() - QPointF(body.width() / 5, body.height() / 5), body.width() * 0.7);
    shade.setColorAt(0, enabled ? QColor(120, 120, 125) : QColor(140, 140, 140));
    shade.setColorAt(1, enabled ? QColor(35, 35, 40) : QColor(90, 90, 90));
    painter.setPen(QPen(QColor(15, 15, 15), 1));
    painter.setBrush(shade);
    painter.drawEllipse(body);

    // Half way, t = 0.5 gives 225 - 135 = 90 degrees, straight up. The sine is negated below
    // because y grows downwards on screen.
    const double angle = (kStartAngle - kSweep * t) * M_PI / 180.0;
    const QPointF centre = body.center();
    const double reach = body.width() / 2.0 - 1.0;
    painter.setPen(QPen(enabled ? QColor(235, 235, 235) : QColor(170, 170, 170), std::max(1.5, side * 0.07), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + QPointF(std::cos(angle), -std::sin(angle)) * reach * 0.3,
                     centre + QPointF(std::cos(angle), -std::sin(angle)) * reach);
}

int CDial::valueAtAngle(const QPointF& position) const
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double angle = std::atan2(centre.y() - position.y(), position.x() - centre.x()) * 180.0 / M_PI;
    // Degrees travelled clockwise from the start angle; adding 720 keeps the fmod argument
    // positive. Straight up is 225 - 90 = 135, half of the sweep. In the dead zone, the part from
    // 270 up to 315 counts as the maximum and the rest as the minimum.
    double along = std::fmod(kStartAngle - angle + 720.0, 360.0);
    if (along > kSweep)
        along = along < kSweep + (360.0 - kSweep) / 2 ? kSweep : 0.0;
    return parameterMinimum() + int(std::lround(along / kSweep * (parameterMaximum() - parameterMinimum())));
}

void CDial::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Kept in either mode, though only the distance mode counts from this point and value. A press
    // alone does not turn the knob.
    m_pressPosition = event->position().toPoint();
    m_pressValue = parameterValue();
    m_drag->begin(m_numberToolTip, valueText());
    event->accept();
}

void CDial::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag->active()) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    if (g_verticalMode) {
        // Up and right turn the knob up; Shift moves one value a pixel for fine settings.
        const int travel = (at.x() - m_pressPosition.x()) - (at.y() - m_pressPosition.y());
        const int range = parameterMaximum() - parameterMinimum();
        // Counted from the press, not from the last move, so rounding does not add up. With range
        // 127, 10 pixels right and 20 up make travel 30 and change 30; from 64 that sets 94.
        const int change = event->modifiers() & Qt::ShiftModifier ? travel : int(std::lround(double(travel) * range / dragSpan(range)));
        setValue(m_pressValue + change);
    } else {
        setValue(valueAtAngle(event->position()));
    }
    event->accept();
}

void CDial::mouseReleaseEvent(QMouseEvent* event)
{
    event->setAccepted(m_drag->end(event));
}

void CDial::wheelEvent(QWheelEvent* event)
{
    NS_Widgets::stepByWheel(*this, event, m_wheelRemainder);
}

void CDial::keyPressEvent(QKeyEvent* event)
{
    if (!NS_Widgets::takeReturnKey(event))
        QDial::keyPressEvent(event);
}
