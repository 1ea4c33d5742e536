#pragma once
// Icons and logos: the product and window icons, the toolbar's buttons, the About dialog's logos
// and the two pictures the host shows for the editor.

#include <QColor>
#include <QImage>
#include <QString>

namespace Icons {

// The editor's emblem on a rounded tile: `ensemble` draws the mixer's faders (the multi editor),
// otherwise a waveform (the voice editor); `accent` colours the emblem.
void productIcon(QImage& image, bool ensemble, const QColor& accent);

// A toolbar picture; `what` is the last part of its name ("Open", "Save", "MixerIcon", ...).
// Answers false for a picture it does not know.
bool toolbarIcon(QImage& image, const QString& what);

// An About logo: a word mark with a small emblem on a transparent ground.
void aboutLogo(QImage& image, const QString& word, const QString& small, const QColor& colour);

// The host's picture of the editor switched on (lit) or off.
void hostImage(QImage& image, bool on);

} // namespace Icons
