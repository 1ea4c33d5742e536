#pragma once
// An observer of a transport that aborts on a message no observer may get: empty, a channel
// message without a channel status (a real-time byte comes on its own), a system-exclusive
// message without its F7 or with a real-time byte inside, or a joined message past the size
// limit (a chunk that is whole by itself passes as it came).

#include "FuzzInput.h"

#include "transport/TMIDITransport.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstring>

class CheckingObserver : public TMIDIReaderRefConInterface {
public:
    qsizetype longestChunk = 0;
    qsizetype limit = TMIDITransport::kMaxMessageSize; // the transport's limit of a joined message
    QByteArray last; // the latest system-exclusive message

    int read(int length, const void* data, bool, bool shortMessage) override
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // Most deliveries of a fuzzed stream are real-time bytes, each on its own: they pass
        // every check below.
        if (length == 1 && data && bytes[0] >= 0xF8 && shortMessage)
            return length;
        if (length <= 0 || !data)
            fuzzinput::fail("an empty message was delivered");
        if (shortMessage && (bytes[0] < 0x80 || bytes[0] >= 0xF0))
            fuzzinput::fail("a channel message without a channel status");
        if (!shortMessage && bytes[length - 1] != 0xF7)
            fuzzinput::fail("a system-exclusive message without its F7");
        if (!shortMessage && holdsRealTime(bytes, length))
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

private:
    // Tested eight bytes at a time: a real-time byte (F8-FF) becomes FF when its low three bits
    // are set, and a word holds an FF byte when its complement holds a zero byte.
    static bool holdsRealTime(const unsigned char* bytes, int length)
    {
        int i = 0;
        for (std::uint64_t word = 0; i + 8 <= length; i += 8) {
            std::memcpy(&word, bytes + i, sizeof word);
            const std::uint64_t v = ~(word | 0x0707070707070707ull);
            if ((v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull)
                return true;
        }
        return std::any_of(bytes + i, bytes + length, [](unsigned char b) { return b >= 0xF8; });
    }
};
