#pragma once
// An observer of a transport that aborts on a message no observer may get: empty, a channel
// message without a channel status (a real-time byte comes on its own), a system-exclusive
// message without its F7 or with a real-time byte inside, or a joined message past the size
// limit (a chunk that is whole by itself passes as it came).

#include "FuzzInput.h"

#include "transport/TMIDITransport.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

class CheckingObserver : public TMIDIReaderRefConInterface {
public:
    qsizetype longestChunk = 0;
    qsizetype limit = TMIDITransport::kMaxMessageSize; // the transport's limit of a joined message
    QByteArray last; // the latest system-exclusive message

    int read(int length, const void* data, bool, bool shortMessage) override
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        if (length <= 0 || !data)
            fuzzinput::fail("an empty message was delivered");
        const bool realTime = length == 1 && bytes[0] >= 0xF8;
        if (shortMessage && !realTime && (bytes[0] < 0x80 || bytes[0] >= 0xF0))
            fuzzinput::fail("a channel message without a channel status");
        if (!shortMessage && bytes[length - 1] != 0xF7)
            fuzzinput::fail("a system-exclusive message without its F7");
        if (!shortMessage && std::any_of(bytes, bytes + length, [](unsigned char b) { return b >= 0xF8; }))
            fuzzinput::fail("a real-time byte inside a system-exclusive message");
        if (length > std::max(limit, longestChunk))
            fuzzinput::fail("a joined message past the size limit");
        if (!shortMessage) {
            // Kept in place: a buffer of real-time bytes is delivered byte by byte.
            last.resize(length);
            std::memcpy(last.data(), data, static_cast<size_t>(length));
        }
        return length;
    }
};
