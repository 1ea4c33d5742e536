/*
 * Lets Qt code read an IStream as a QIODevice, up to a length given in advance.
 */
#include "files/HostStreamDevice.h"

#include "com/Stream.h"

#include <algorithm>

HostStreamDevice::HostStreamDevice(IStream* stream, quint32 length) : m_stream(stream), m_remaining(length)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 HostStreamDevice::readSome(void* to, qint64 count)
{
    if (m_failed || m_remaining == 0)
        return -1;
    const auto asked = ULONG(std::min(count, m_remaining));
    ULONG got = 0;
    const HRESULT result = m_stream->Read(to, asked, &got);
    if (FAILED(result) || got > asked) {
        m_failed = true;
        return -1;
    }
    m_remaining -= got;
    // A short read still delivers its bytes and fails the next call: asked 100 and got 60, it
    // returns 60, then -1.
    m_failed = got < asked;
    return got == 0 ? -1 : qint64(got);
}

qint64 HostStreamDevice::readData(char* data, qint64 maxSize)
{
    return readSome(data, maxSize);
}
