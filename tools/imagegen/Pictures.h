#pragma once
// Which drawing makes which picture, by the picture's file name.

#include <QImage>
#include <QString>

namespace Pictures {

// Draws the picture called `name` into `image` (already of the picture's size, cleared to
// transparent); false for a name the generator does not know.
bool draw(QImage& image, const QString& name);

} // namespace Pictures
