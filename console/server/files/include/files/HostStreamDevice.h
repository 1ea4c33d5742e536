#pragma once

#include "com/ComTypes.h"

#include <QIODevice>

struct IStream;

// A read-only, unbuffered device over a host's stream, limited to the length a header gave: a
// data stream over it reads the host's bytes straight into their destination, without a copy of
// the whole length first. A read the host answers short, or with a failure, ends the device:
// bytesAvailable() then stays above 0, so a reader can tell a stream cut short from a whole one.
class HostStreamDevice final : public QIODevice {
public:
    HostStreamDevice(IStream* stream, quint32 length);

    bool isSequential() const override { return true; }
    // The bytes of the length not read yet.
    qint64 bytesAvailable() const override { return m_remaining + QIODevice::bytesAvailable(); }
    // Exactly `count` bytes from the host's stream into `to`, past the device's own calls (it
    // keeps no buffer); false when the length or the stream holds fewer.
    bool readExactly(void* to, qint64 count) { return count == 0 || (count <= m_remaining && readSome(to, count) == count); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Up to `count` bytes; what the host gave, or -1 once a read failed or came short.
    qint64 readSome(void* to, qint64 count);

    IStream* m_stream;
    qint64 m_remaining;
    bool m_failed = false;
};
