/*
 * Ties a button's checked state to a parameter in both directions and draws the matching picture.
 * A click on a bound switch toggles it, and onToggled turns the new state into the maximum or
 * minimum and commits it; showParameterValue sets the checked state from the parameter. The
 * present state is reduced to one sub-image number, and drawFace makes up by tint or grey for
 * looks the strip lacks.
 */
#include "widgets/COnOffButton.h"

#include "ControlInput.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

// The order is that of the strip, and a test such as n > kHeld asks whether the strip has that
// picture: with 4 pictures, kOnFocused (3) exists and kHeld (4) does not.
enum SubImage { kOff, kOn, kOffFocused, kOnFocused, kHeld, kDisabled };

} // namespace

COnOffButton::COnOffButton(QWidget* parent, const QString& name)
    : QPushButton(parent)
    , CProxyControl(0, 1)
{
    setObjectName(name);
    setCheckable(true);
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::toggled, this, &COnOffButton::onToggled);
}

void COnOffButton::setCombinedImage(const QPixmap& strip, int subImages)
{
    m_image.setStrip(strip, subImages);
    update();
}

void COnOffButton::setnSubImages(int count)
{
    m_image.setCount(count);
    update();
}

int COnOffButton::nSubImages() const
{
    return m_image.requestedCount();
}

void COnOffButton::setFocusColor(const QColor& colour)
{
    m_focusColour = colour;
    update();
}

void COnOffButton::setInvertedLogic(bool inverted)
{
    m_inverted = inverted;
    refreshFromParameter();
}

void COnOffButton::setOperation(const QString& operation)
{
    m_operation = operation;
    // Without a checked state a push button emits no toggled, so nothing is committed.
    setCheckable(!isPush());
    update();
}

bool COnOffButton::isPush() const
{
    return m_operation.compare(QLatin1String("Push"), Qt::CaseInsensitive) == 0;
}

void COnOffButton::setOn(bool on)
{
    setChecked(on);
}

void COnOffButton::onToggled(bool on)
{
    // Normal logic writes the maximum for on; inverted logic writes the minimum for on.
    commitValue(on != m_inverted ? parameterMaximum() : parameterMinimum());
    update();
}

void COnOffButton::showParameterValue()
{
    // setChecked can emit toggled and so run onToggled, whose commitValue is ignored during a
    // display update. Value 2 in a range of 0 to 3 therefore shows as on and is not overwritten
    // with 3.
    if (isCheckable())
        setChecked((parameterValue() > parameterMinimum()) != m_inverted);
    update();
}

int COnOffButton::currentSubImage() const
{
    const int n = m_image.count();
    const bool on = isChecked() || isDown();
    if (!isEnabled())
        return n > kDisabled ? kDisabled : (on ? kOn : kOff);
    if (isDown() && n > kHeld)
        return kHeld;
    if (hasFocus() && n > kOnFocused)
        return on ? kOnFocused : kOffFocused;
    return on && n > kOn ? kOn : kOff;
}

void COnOffButton::drawFace(QPainter& painter) const
{
    if (!m_image.isNull()) {
        const int index = currentSubImage();
        // Looks the strip lacks are made from the off or on picture.
        const bool tint = hasFocus() && index < kOffFocused;
        const bool grey = !isEnabled() && index != kDisabled;
        const QPixmap picture = m_image.look(index, tint, m_focusColour, !grey);
        const QSize size = picture.size() / picture.devicePixelRatio();
        painter.drawPixmap(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), picture);
        return;
    }
    const bool on = isChecked() || isDown();
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor lamp = on ? QColor(255, 170, 0) : QColor(60, 60, 60);
    if (!isEnabled())
        lamp = on ? QColor(150, 150, 150) : QColor(95, 95, 95);
    painter.setPen(QPen(hasFocus() && m_focusColour.isValid() ? m_focusColour : QColor(20, 20, 20), 1));
    painter.setBrush(lamp);
    painter.drawRoundedRect(face, 2, 2);
}

void COnOffButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawFace(painter);
    if (!text().isEmpty()) {
        painter.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : QColor(130, 130, 130));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}

void COnOffButton::nextCheckState()
{
    // An unbound button keeps the state given by setOn; the base class still emits clicked().
    if (isBound())
        QPushButton::nextCheckState();
}

void COnOffButton::keyPressEvent(QKeyEvent* event)
{
    // Space switches; Return and Enter are left alone, so they do not flip a focused switch.
    if (!NS_Widgets::takeReturnKey(event))
        QPushButton::keyPressEvent(event);
}
