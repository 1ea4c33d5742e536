/*
 * Keeps one process-wide list of image sources behind a mutex and asks them in turn until one
 * gives an image.
 */
#include "utilities/ImageSource.h"

#include <QList>
#include <QMutex>

namespace NS_Utilities {

namespace {

struct Published {
    QMutex mutex;
    QList<const ImageSource*> sources;
};

Published& published()
{
    static Published instance;
    return instance;
}

} // namespace

void ImageSource::publish(const ImageSource* source)
{
    QMutexLocker lock(&published().mutex);
    if (source && !published().sources.contains(source))
        published().sources.append(source);
}

void ImageSource::withdraw(const ImageSource* source)
{
    QMutexLocker lock(&published().mutex);
    published().sources.removeAll(source);
}

QImage ImageSource::find(const QString& name)
{
    // Held while the sources run, so none can be withdrawn in the middle of a call. An image()
    // that calls publish, withdraw or find would deadlock, as the mutex is not recursive.
    QMutexLocker lock(&published().mutex);
    for (const ImageSource* source : std::as_const(published().sources)) {
        QImage found = source->image(name);
        if (!found.isNull())
            return found;
    }
    return QImage();
}

} // namespace NS_Utilities
