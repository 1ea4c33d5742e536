// System-exclusive joining: the fuzzed bytes are a run of driver chunks in any order, with and
// without the system-exclusive flag, of the sizes drivers hand on: a few bytes, the sequencer's
// 256-byte pieces and whole multimedia input buffers (see JoinInput.h); a full buffer reaches the
// joiner's size limit. Every message handed on must be whole and bounded.

#include "CheckingObserver.h"
#include "FuzzInput.h"
#include "JoinInput.h"

#include "ChunkTransport.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzinput::Bytes in(data, size);
    CheckingObserver observer;
    observer.limit = joininput::kJoinLimit;
    ChunkTransport transport;
    transport.setMaxMessageSize(joininput::kJoinLimit);
    transport.registerMIDIobserver(&observer);
    qsizetype fed = 0;
    while (!in.empty() && fed < joininput::kFedLimit) {
        const uint8_t control = in.byte();
        const int code = (control >> 1) & 0x3F;
        QByteArray chunk;
        if (code == joininput::kFullBuffer) {
            chunk = QByteArray(TWinMIDI::kBufferSize, static_cast<char>(in.byte()));
            if (!in.empty())
                chunk.back() = static_cast<char>(in.byte());
        } else {
            chunk = in.take(code == 61 ? 256 : code == 62 ? 1024 : static_cast<size_t>(code));
        }
        fed += chunk.size();
        observer.longestChunk = std::max(observer.longestChunk, chunk.size());
        if (transport.feed(chunk, (control & 1) != 0) != chunk.size())
            fuzzinput::fail("a chunk was not taken whole");
    }
    return 0;
}
