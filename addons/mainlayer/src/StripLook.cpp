/*
 * Gives each kind of strip control its shared settings. The setup functions start with
 * setupControl() for geometry, cursor and focus policy, then add what their own widget needs. A
 * caller that wants a different value for one of these must set it after the setup call, because
 * the call overwrites it.
 */
#include "StripLook.h"

#include "utilities/PixmapTools.h"
#include "widgets/CDial.h"
#include "widgets/CFader.h"
#include "widgets/COnOffButton.h"
#include "widgets/CPopup.h"

#include <QPalette>

namespace StripLook {

namespace {

// A picture passed to setupDial() in place of the default must hold this many positions as well.
constexpr int kKnobPositions = 29;

void setupControl(QWidget* control, const QRect& geometry)
{
    control->setGeometry(geometry);
    control->setCursor(Qt::PointingHandCursor);
    control->setFocusPolicy(Qt::StrongFocus);
}

} // namespace

QFont labelFont()
{
    return QFont(QStringLiteral("Helvetica"), 7);
}

void setBlackBackground(QWidget* widget)
{
    // Works on a copy of the widget's current palette, so the Window colour changes and the other
    // roles stay as they were.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, kBlack);
    widget->setPalette(palette);
}

void setupDial(CDial* dial, const QRect& geometry, const QString& picture)
{
    setupControl(dial, geometry);
    dial->setNumberToolTip(true);
    dial->setTransparent(true);
    dial->setParameterRange(0, 127);
    setBlackBackground(dial);
    dial->setCombinedImage(NS_Utilities::loadPixmap(picture), kKnobPositions);
    dial->setFocusColor(kFocus);
}

void setupFader(CFader* fader, const QRect& geometry, const QString& thumb)
{
    setupControl(fader, geometry);
    fader->setNumberToolTip(true);
    fader->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    fader->setParameterRange(0, 255);
    fader->setValue(0);
    fader->setThumbImage(NS_Utilities::loadPixmap(thumb));
    fader->setFlipValues(true);
    fader->setTableId(0);
    fader->setFocusColor(kFocus);
}

void setupSwitch(COnOffButton* button, const QRect& geometry, const QString& picture, int subImages, bool inverted,
                 const QColor& focus)
{
    setupControl(button, geometry);
    button->setCombinedImage(NS_Utilities::loadPixmap(picture), subImages);
    // With inverted logic the button is on while its parameter stands at its minimum, as the
    // master effect switch needs.
    button->setInvertedLogic(inverted);
    button->setFocusColor(focus);
}

void setupPopup(CPopup* popup, const QRect& geometry, int columns)
{
    setupControl(popup, geometry);
    popup->setFont(labelFont());
    // Both colours go into one palette copy, so the popup's palette is set once instead of once
    // through setBlackBackground() and again for the text.
    QPalette palette = popup->palette();
    palette.setColor(QPalette::Window, kBlack);
    palette.setColor(QPalette::WindowText, QColor(0, 255, 255));
    popup->setPalette(palette);
    popup->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    popup->setProperty("enableFocusRect", true);
    popup->setFocusColor(kFocus);
    popup->setButtonTextColor(QColor(0, 255, 255));
    popup->setGrouping(false);
    popup->setLabelSizeToContents(true);
    popup->setGreyOnDisable(true);
    popup->setColumnsCount(columns);
}

} // namespace StripLook
