// System-exclusive joining: the fuzzed bytes are a run of driver chunks in any order, with and
// without the system-exclusive flag, of the sizes drivers hand on: a few bytes, the sequencer's
// 256-byte pieces and whole multimedia input buffers; enough full buffers reach the size limit.
// Every message handed on must be whole and bounded.

#include "CheckingObserver.h"
#include "FuzzInput.h"

#include "ChunkTransport.h"

#include "transport/TWinMIDI.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzinput::Bytes in(data, size);
    CheckingObserver observer;
    ChunkTransport transport;
    transport.registerMIDIobserver(&observer);
    while (!in.empty()) {
        // Control byte: bit 0 the system-exclusive flag, bits 1-6 the chunk length: 0 to 60 that
        // many bytes of the input, 61 and 62 pieces of 256 and 1024 bytes, 63 a full input
        // buffer filled with the next byte, its last byte the one after.
        const uint8_t control = in.byte();
        const int code = (control >> 1) & 0x3F;
        QByteArray chunk;
        if (code == 63) {
            chunk = QByteArray(TWinMIDI::kBufferSize, static_cast<char>(in.byte()));
            if (!in.empty())
                chunk.back() = static_cast<char>(in.byte());
        } else {
            chunk = in.take(code == 61 ? 256 : code == 62 ? 1024 : static_cast<size_t>(code));
        }
        observer.longestChunk = std::max(observer.longestChunk, chunk.size());
        if (transport.feed(chunk, (control & 1) != 0) != chunk.size())
            fuzzinput::fail("a chunk was not taken whole");
    }
    return 0;
}
