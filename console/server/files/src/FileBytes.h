#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <initializer_list>

// Whole-file reads and writes of the library files.
namespace filebytes {

// The file's bytes into *out; false when it cannot be read whole or is larger than maxSize.
bool readWhole(const QString& name, qint64 maxSize, QByteArray* out);

// Replaces the file with the parts, one after the other, through a temporary file that is renamed
// over it only when every part was written: a failed save keeps the old file as it was.
bool writeWhole(const QString& name, std::initializer_list<QByteArrayView> parts);

} // namespace filebytes
