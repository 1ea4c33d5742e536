/*
 * Gives the tests a common record of one delivery, an observer that collects such records under a
 * lock, and a short way to write byte strings. The PrintTo functions are found by googletest
 * through the argument types and make failed comparisons readable.
 */
#pragma once
// Test doubles of the transport's collaborators: an observer that records what it was handed and
// a port accessor over a list of device names.

#include "ChunkTransport.h"
#include "ListedPortAccessor.h"
#include "transport/UniIMIDIPortAccessor.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <mutex>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Only the first 32 bytes are printed, then the total size, so that a failed comparison of a huge
// message stays short.
inline void PrintTo(const QByteArray& data, std::ostream* os)
{
    *os << (data.size() > 32 ? data.left(32).toHex(' ').toStdString() + " ... (" + std::to_string(data.size()) + " bytes)"
                             : data.toHex(' ').toStdString());
}

struct Delivery {
    QByteArray bytes;
    bool sysexFlag;
    bool shortMessage;
    bool operator==(const Delivery&) const = default;
    friend void PrintTo(const Delivery& d, std::ostream* os)
    {
        PrintTo(d.bytes, os);
        *os << (d.sysexFlag ? " sysex" : "") << (d.shortMessage ? " short" : "");
    }
};

class RecordingObserver : public TMIDIReaderRefConInterface {
public:
    int read(int length, const void* data, bool sysexFlag, bool shortMessage) override
    {
        std::lock_guard lock(mutex_);
        // Copies the bytes, so the record does not depend on the caller's memory after read()
        // returns.
        deliveries_.push_back({QByteArray(static_cast<const char*>(data), length), sysexFlag, shortMessage});
        return length;
    }

    std::vector<Delivery> deliveries() const
    {
        std::lock_guard lock(mutex_);
        return deliveries_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Delivery> deliveries_;
};

// Takes ints because 0xF0 in braces would be a narrowing error where char is signed. Zero bytes
// are kept.
inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}
