// System-exclusive joining: the fuzzed bytes are a run of driver chunks of any size and order, with
// and without the system-exclusive flag, some of them long enough to reach the size limit. Every
// message handed on must be whole and bounded.

#include "FuzzInput.h"

#include "ChunkTransport.h"

#include <algorithm>

namespace {

class CheckingObserver : public TMIDIReaderRefConInterface {
public:
    qsizetype longestChunk = 0;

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
        // Joined messages stay within the limit; a chunk that is whole by itself passes as it came.
        if (length > std::max(TMIDITransport::kMaxMessageSize, longestChunk))
            fuzzinput::fail("a joined message past the size limit");
        return length;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzinput::Bytes in(data, size);
    CheckingObserver observer;
    ChunkTransport transport;
    transport.registerMIDIobserver(&observer);
    while (!in.empty()) {
        // Control byte: bit 0 the system-exclusive flag, bits 1-6 the chunk length; FE and FF a
        // long chunk of 128 KiB filled with the next byte, its last byte the one after (a few
        // of them reach the size limit).
        const uint8_t control = in.byte();
        const bool longChunk = control >= 0xFE;
        QByteArray chunk = longChunk ? QByteArray(128 * 1024, static_cast<char>(in.byte()))
                                     : in.take((control >> 1) & 0x3F);
        if (longChunk && !in.empty())
            chunk.back() = static_cast<char>(in.byte());
        observer.longestChunk = std::max(observer.longestChunk, chunk.size());
        if (transport.feed(chunk, (control & 1) != 0) != chunk.size())
            fuzzinput::fail("a chunk was not taken whole");
    }
    return 0;
}
