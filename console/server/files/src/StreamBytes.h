#pragma once

#include <QByteArray>

class QDataStream;

// Raw bytes of a data stream without a copy where the stream lies over bytes in memory (a
// QBuffer, as the project stream's blob is): an image of half a megabyte is then neither copied
// out of nor into a second buffer.
namespace streambytes {

// The stream's next `size` bytes; empty when the stream holds fewer. Over bytes in memory the
// result shares them and lasts as long as they do.
QByteArray read(QDataStream* stream, qsizetype size);

// What writeBytes writes for `size` bytes, the length now and room for the bytes that the caller
// fills; the stream's position is past them. Null, with nothing written, when the stream writes
// no bytes in memory: the caller writes a buffer of its own.
uchar* writeBytesRoom(QDataStream* stream, quint32 size);

} // namespace streambytes
