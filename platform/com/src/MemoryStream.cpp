/*
 * Implements a growable in-memory byte stream with COM-style reference counting. Reading, writing
 * and seeking share one position, so a reader must seek back to see what was just written. Seeking
 * may place the position beyond the data; the bytes grow only when a write follows. The count is
 * atomic, but the bytes and the position have no lock, so callers on several threads must take
 * turns.
 */
#include "com/Stream.h"

#include "com/Interlocked.h"

#include <algorithm>
#include <cstring>
#include <vector>

const IID IID_ISequentialStream = {0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

class MemoryStream final : public IStream {
public:
    MemoryStream(const void* bytes, std::size_t size)
        : m_bytes(static_cast<const unsigned char*>(bytes), static_cast<const unsigned char*>(bytes) + size)
    {
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_ISequentialStream || iid == IID_IStream) {
            *object = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
    ULONG Release() override
    {
        const LONG left = InterlockedDecrement(&m_refs);
        // The result is returned from the local copy, since no member may be touched once the
        // object has deleted itself.
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override
    {
        if (!buffer && count)
            return E_POINTER;
        // The position may lie past the end after a seek; the test keeps the unsigned subtraction
        // from wrapping to a huge count.
        const std::size_t available = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
        const std::size_t n = count < available ? count : available;
        if (n)
            std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
        if (read)
            *read = static_cast<ULONG>(n);
        // Asking for 0 bytes is S_OK even at the end, as nothing is missing from the request.
        return n == count ? S_OK : S_FALSE;
    }

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override
    {
        if (!buffer && count)
            return E_POINTER;
        // A write after a seek past the end leaves zeros in the gap; bytes past the end are
        // appended, not zero-filled first and then overwritten.
        if (m_position > m_bytes.size())
            m_bytes.resize(m_position);
        const auto* bytes = static_cast<const unsigned char*>(buffer);
        // The part that overwrites existing bytes; the rest is appended. With 8 bytes, position 6
        // and a count of 4, two are overwritten and two appended, giving 10.
        const std::size_t inside = std::min<std::size_t>(count, m_bytes.size() - m_position);
        if (inside)
            std::memcpy(m_bytes.data() + m_position, bytes, inside);
        m_bytes.insert(m_bytes.end(), bytes + inside, bytes + count);
        m_position += count;
        if (written)
            *written = count;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        std::int64_t base = 0;
        switch (origin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = static_cast<std::int64_t>(m_position); break;
        case STREAM_SEEK_END: base = static_cast<std::int64_t>(m_bytes.size()); break;
        default: return STG_E_INVALIDFUNCTION;
        }
        const std::int64_t target = base + move.QuadPart;
        if (target < 0)
            return STG_E_INVALIDFUNCTION;
        // No upper limit is checked against the size: a target past the end is accepted and the
        // data stays as it is.
        m_position = static_cast<std::size_t>(target);
        if (newPosition)
            newPosition->QuadPart = m_position;
        return S_OK;
    }

private:
    // Private, so outside code cannot delete the object or put one on the stack; Release is the
    // way it ends.
    ~MemoryStream() = default;

    // Starts at 1 for the creator, who must call Release once without a prior AddRef.
    std::atomic<LONG> m_refs{1};
    std::vector<unsigned char> m_bytes;
    std::size_t m_position = 0;
};

} // namespace

IStream* createMemoryStream(const void* bytes, std::size_t size)
{
    // A null pointer makes the stream empty whatever size says, so the constructor never forms a
    // range from null with a length.
    return new MemoryStream(bytes, bytes ? size : 0);
}
