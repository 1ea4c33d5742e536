/*
 * Reads and writes raw stream bytes, going straight to the byte array when the device is a QBuffer
 * and through ordinary stream reads otherwise. The direct paths move the stream's position
 * themselves, so later stream calls carry on behind the bytes.
 */
#include "StreamBytes.h"

#include <QBuffer>
#include <QDataStream>

namespace streambytes {

bool inMemory(const QDataStream* stream)
{
    return qobject_cast<const QBuffer*>(stream->device()) != nullptr;
}

RawReader::RawReader(QDataStream* stream) : m_stream(stream), m_host(dynamic_cast<HostStreamDevice*>(stream->device()))
{
}

bool RawReader::readThroughStream(void* to, qint64 count)
{
    return m_stream->status() == QDataStream::Ok && m_stream->readRawData(static_cast<char*>(to), int(count)) == count;
}

QByteArray read(QDataStream* stream, qsizetype size)
{
    if (size < 0 || stream->status() != QDataStream::Ok)
        return QByteArray();
    if (auto* buffer = qobject_cast<QBuffer*>(stream->device())) {
        const QByteArray& bytes = buffer->data();
        const qint64 at = buffer->pos();
        // The skip moves the stream past the bytes that are shared below; at keeps where they
        // start.
        if (at < 0 || bytes.size() - at < size || stream->skipRawData(int(size)) != size)
            return QByteArray();
        return QByteArray::fromRawData(bytes.constData() + at, size);
    }
    QByteArray bytes(size, Qt::Uninitialized);
    if (stream->readRawData(bytes.data(), int(size)) != size)
        return QByteArray();
    return bytes;
}

uchar* writeBytesRoom(QDataStream* stream, quint32 size)
{
    auto* buffer = qobject_cast<QBuffer*>(stream->device());
    if (!buffer || !buffer->isWritable() || stream->status() != QDataStream::Ok)
        return nullptr;
    // writeBytes' length is a 32-bit count at every version for lengths this small.
    *stream << size;
    QByteArray& bytes = buffer->buffer();
    // Taken after the length is written: for 10 bytes at position 0, at is 4, the array grows to
    // 14 and the position ends at 14.
    const qint64 at = buffer->pos();
    if (stream->status() != QDataStream::Ok || at < 0)
        return nullptr;
    // Grows but never shrinks, so bytes behind an overwritten stretch stay.
    if (bytes.size() < at + qint64(size))
        bytes.resize(at + qint64(size));
    if (!buffer->seek(at + qint64(size))) {
        stream->setStatus(QDataStream::WriteFailed);
        return nullptr;
    }
    return reinterpret_cast<uchar*>(bytes.data() + at);
}

} // namespace streambytes
