#pragma once

#include "files/HostStreamDevice.h"

#include <QByteArray>
#include <QDataStream>

// Raw bytes of a data stream without a copy where the stream lies over bytes in memory (a
// QBuffer, as the project stream's blob is): an image of half a megabyte is then neither copied
// out of nor into a second buffer.
namespace streambytes {

// The stream reads bytes in memory (a QBuffer).
bool inMemory(const QDataStream* stream);

// Reads a stream's bytes into buffers of the caller; false, with the stream's status set, when it
// holds fewer. Over a host's stream the bytes come straight from the host, without the device
// calls of a data stream's read (a project's records are read one at a time).
class RawReader {
public:
    explicit RawReader(QDataStream* stream);
    bool read(void* to, qint64 count)
    {
        if (count == 0)
            return true;
        const bool read = m_host ? m_host->readExactly(to, count) : readThroughStream(to, count);
        if (!read)
            m_stream->setStatus(QDataStream::ReadPastEnd);
        return read;
    }

private:
    bool readThroughStream(void* to, qint64 count);

    QDataStream* m_stream;
    HostStreamDevice* m_host;
};

// The stream's next `size` bytes; empty when the stream holds fewer. Over bytes in memory the
// result shares them and lasts as long as they do.
QByteArray read(QDataStream* stream, qsizetype size);

// What writeBytes writes for `size` bytes, the length now and room for the bytes that the caller
// fills; the stream's position is past them. Null, with nothing written, when the stream writes
// no bytes in memory: the caller writes a buffer of its own.
uchar* writeBytesRoom(QDataStream* stream, quint32 size);

} // namespace streambytes
