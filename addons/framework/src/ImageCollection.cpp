/*
 * Serves a library's pictures by exact name, reading one from the Qt resources at its first
 * request and answering later requests from a cache. image() fills that cache although it is
 * const, so a mutex guards it. A collection is published for as long as it exists.
 */
#include "addons/ImageCollection.h"

#include <QMutexLocker>

ImageCollection::ImageCollection(const char* library, std::span<const ImageRecord> records)
    : library_(QString::fromUtf8(library)), records_(records)
{
    publish(this);
}

ImageCollection::~ImageCollection()
{
    withdraw(this);
}

QImage ImageCollection::image(const QString& name) const
{
    QMutexLocker lock(&mutex_);
    if (const auto found = read_.constFind(name); found != read_.constEnd())
        return *found;
    for (const ImageRecord& record : records_) {
        if (QString::fromUtf8(record.name) != name)
            continue;
        const QImage file(QStringLiteral(":/%1/%2").arg(library_, name));
        // A file that cannot be read gives a 0 x 0 image and so normally ends here too. Failures
        // are not cached: the next request tries and warns again.
        if (file.width() != record.width || file.height() != record.height) {
            qWarning("%s: the picture %s is not %d x %d", qPrintable(library_), qPrintable(name), record.width,
                     record.height);
            return QImage();
        }
        const QImage picture = file.convertToFormat(record.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        read_.insert(name, picture);
        return picture;
    }
    return QImage();
}
