#pragma once
// Named images that a library publishes for the whole process, such as the pictures compiled into
// an add-on; loadPixmap asks every published source, in the order they were published.

#include <QImage>
#include <QString>

namespace NS_Utilities {

class ImageSource {
public:
    virtual ~ImageSource() = default;

    // The image called `name` (names compare exactly), or a null image.
    virtual QImage image(const QString& name) const = 0;

    // A published source must stay alive until it is withdrawn.
    static void publish(const ImageSource* source);
    static void withdraw(const ImageSource* source);

    // The first image called `name` among the published sources, or a null image.
    static QImage find(const QString& name);
};

} // namespace NS_Utilities
