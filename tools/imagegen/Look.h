#pragma once
// The editor's look: a dark hardware panel with cyan read-outs and orange part numbers. Every
// picture of the generator takes its colours, fonts and small drawing steps from here, so that
// the pieces drawn apart (knob strips, wells in the backgrounds, buttons) fit together.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace Look {

inline const QColor kBase{23, 25, 29};        // window background
inline const QColor kPanel{36, 40, 47};       // raised panels
inline const QColor kPanelLight{58, 64, 74};  // upper and left bevel
inline const QColor kPanelDark{12, 13, 16};   // lower and right bevel, grooves
inline const QColor kWell{18, 20, 23};        // recess behind every knob: the knob strips use it too
inline const QColor kReadout{0, 0, 0};        // the black behind labels, popups and sliders
inline const QColor kCyan{0, 229, 255};
inline const QColor kOrange{255, 85, 0};
inline const QColor kLegend{150, 160, 174};   // printed legends on the panel
inline const QColor kDimLegend{92, 100, 112};

// DejaVu Sans Condensed Bold at a pixel size: the one face every picture uses.
QFont legendFont(int pixelSize, bool bold = true);

// A raised panel with a one-pixel bevel, optionally with rounded corners.
void raisedPanel(QPainter& painter, const QRectF& rect, qreal radius = 0);

// A sunken rectangle (dark fill, shadow above and left, light below and right).
void sunken(QPainter& painter, const QRect& rect, const QColor& fill = kReadout);

// A legend centred in `rect`.
void legend(QPainter& painter, const QRect& rect, const QString& text, int pixelSize,
            const QColor& colour = kLegend, int flags = 0);

// A small cross-head screw of diameter `size` with its top left corner at (x, y).
void screw(QPainter& painter, int x, int y, int size);

} // namespace Look
