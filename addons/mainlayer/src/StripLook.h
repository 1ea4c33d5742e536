#pragma once
// The look the mixer's strips share: the device panel's colours, the small label font, and the
// settings every knob, fader and switch of a strip starts with.

#include <QColor>
#include <QFont>
#include <QString>

class CDial;
class CFader;
class COnOffButton;
class CPopup;
class QRect;
class QWidget;

namespace StripLook {

inline const QColor kFocus{155, 255, 255};
inline const QColor kBlack{0, 0, 0};

QFont labelFont();
// Black behind the widget, its own background drawn from its own origin.
void setBlackBackground(QWidget* widget);
// A knob of range 0 to 127 showing sub-image n of a 29-position picture, transparent, with a
// number tool tip.
void setupDial(CDial* dial, const QRect& geometry, const QString& picture = QStringLiteral("calyx_knob1states.png"));
// A fader of range 0 to 255, maximum at the top, shown with the parameter's value texts.
void setupFader(CFader* fader, const QRect& geometry, const QString& thumb);
// A switch drawn from a picture of `subImages` looks.
void setupSwitch(COnOffButton* button, const QRect& geometry, const QString& picture, int subImages,
                 bool inverted, const QColor& focus);
// A type selector: cyan text on black, centred, with a focus rectangle.
void setupPopup(CPopup* popup, const QRect& geometry, int columns);

} // namespace StripLook
