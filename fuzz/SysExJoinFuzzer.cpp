// System-exclusive joining: the fuzzed bytes are a run of driver chunks in any order, with and
// without the system-exclusive flag, of the sizes drivers hand on: a few bytes, the sequencer's
// 256-byte pieces and whole multimedia input buffers (see JoinInput.h); a full buffer reaches the
// joiner's size limit. Every message handed on must be whole and bounded.

#include "CheckingObserver.h"
#include "FuzzInput.h"
#include "JoinInput.h"

#include "ChunkTransport.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Each chunk is copied to the end of one buffer of a full input buffer's size and what lies
// before it is poisoned, so a read past either end of the chunk is caught as with a copy of its
// own, without an allocation per chunk.
class ChunkBuffer {
public:
    // The next `size` bytes of the input (fewer at its end); `length` is set to their count.
    const char* take(fuzzinput::Bytes& in, size_t size, int* length)
    {
        const size_t count = std::min(size, in.remaining());
        char* chunk = open(count);
        in.takeInto(chunk, count);
        *length = static_cast<int>(count);
        return chunk;
    }

    // A full buffer of one byte, its last byte the next one of the input.
    const char* full(fuzzinput::Bytes& in, int* length)
    {
        char* chunk = open(kSize);
        std::memset(chunk, in.byte(), kSize);
        if (!in.empty())
            chunk[kSize - 1] = static_cast<char>(in.byte());
        *length = static_cast<int>(kSize);
        return chunk;
    }

private:
    static constexpr size_t kSize = TWinMIDI::kBufferSize;

    char* open(size_t count)
    {
        ASAN_UNPOISON_MEMORY_REGION(m_bytes.get(), kSize);
        ASAN_POISON_MEMORY_REGION(m_bytes.get(), kSize - count);
        return m_bytes.get() + (kSize - count);
    }

    std::unique_ptr<char[]> m_bytes{new char[kSize]};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ChunkBuffer buffer;
    fuzzinput::Bytes in(data, size);
    CheckingObserver observer;
    observer.limit = joininput::kJoinLimit;
    ChunkTransport transport;
    transport.setMaxMessageSize(joininput::kJoinLimit);
    transport.registerMIDIobserver(&observer);
    qsizetype fed = 0;
    while (!in.empty()) {
        const uint8_t control = in.byte();
        const int code = (control >> 1) & 0x3F;
        const size_t size = code == 61 ? 256 : code == 62 ? 1024 : static_cast<size_t>(code);
        // The chunk that would pass the limit ends the input: the bytes fed stay bounded.
        if (fed + qsizetype(code == joininput::kFullBuffer ? TWinMIDI::kBufferSize : std::min(size, in.remaining()))
            > joininput::kFedLimit)
            break;
        int length = 0;
        const char* chunk = code == joininput::kFullBuffer ? buffer.full(in, &length) : buffer.take(in, size, &length);
        fed += length;
        observer.longestChunk = std::max<qsizetype>(observer.longestChunk, length);
        if (transport.feed(chunk, length, (control & 1) != 0) != length)
            fuzzinput::fail("a chunk was not taken whole");
    }
    return 0;
}
