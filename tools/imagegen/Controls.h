#pragma once
// The pictures of single controls, each a vertical strip of equal sub-images where the control
// shows states. Sub-image order (top first), which the control widgets follow:
// - knobs: 29 positions from the minimum (pointer at 7:30) to the maximum (4:30);
// - switches of six: off, on, off with focus, on with focus, held down, disabled;
// - switches of five: the first five of these;
// - tab buttons of three: off, on, off with focus.

#include <QColor>
#include <QImage>
#include <QString>

namespace Controls {

// A knob strip: as many square sub-images as fit the image's height.
void knobStrip(QImage& image);

// A fader cap; `mark` is the colour of its centre line.
void faderCap(QImage& image, const QColor& mark);

// A push switch strip of five or six sub-images (by the image's height over 10). `onText` is
// shown when the switch is on, `offText` when it is off; `lit` is the colour of the on state.
void switchStrip(QImage& image, const QString& offText, const QString& onText, const QColor& lit);

// A tab button strip of three sub-images of 17 pixels.
void tabStrip(QImage& image, const QString& text);

} // namespace Controls
