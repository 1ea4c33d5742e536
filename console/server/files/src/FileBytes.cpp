/*
 * Moves whole files between disk and memory, treating a short read or write as failure. readWhole
 * sets its result only at the end, so a failure leaves it as it was.
 */
#include "FileBytes.h"

#include <QFile>
#include <QSaveFile>

namespace filebytes {

bool readWhole(const QString& name, qint64 maxSize, QByteArray* out)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size < 0 || size > maxSize)
        return false;
    QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return false;
    *out = std::move(bytes);
    return true;
}

bool writeWhole(const QString& name, std::initializer_list<QByteArrayView> parts)
{
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (QByteArrayView part : parts) {
        if (file.write(part.data(), part.size()) != part.size()) {
            file.cancelWriting();
            return false;
        }
    }
    // The old file is replaced only here, and this step can fail too.
    return file.commit();
}

} // namespace filebytes
