#include "utilities/CircularBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

std::int32_t clampCount(long count, std::int32_t limit)
{
    return static_cast<std::int32_t>(std::clamp<long>(count, 0, limit));
}

std::int32_t capacityOf(long size)
{
    return static_cast<std::int32_t>(std::clamp<long>(size, 0, std::numeric_limits<std::int32_t>::max()));
}

// Moves an index that only the calling side changes past `count` bytes, wrapping at `size`; it
// never holds `size` itself, not even for a moment.
void advance(std::atomic<std::int32_t>& index, std::int32_t from, std::int32_t count, std::int32_t size)
{
    index.store(from + count == size ? 0 : from + count);
}

} // namespace

CircularBuffer::CircularBuffer(long size)
    : m_storage(static_cast<std::size_t>(capacityOf(size)))
    , m_size(capacityOf(size))
{
}

long CircularBuffer::write(const unsigned char* data, long count)
{
    const std::int32_t total = clampCount(count, m_size - m_avail.load());
    std::int32_t remaining = total;
    while (remaining > 0) {
        const std::int32_t at = m_head.load();
        const std::int32_t piece = std::min(remaining, m_size - at);
        std::memcpy(m_storage.data() + at, data, static_cast<std::size_t>(piece));
        data += piece;
        remaining -= piece;
        advance(m_head, at, piece, m_size);
    }
    m_avail.fetch_add(total);
    return total;
}

long CircularBuffer::read(unsigned char* data, long count)
{
    const std::int32_t total = clampCount(count, m_avail.load());
    std::int32_t remaining = total;
    while (remaining > 0) {
        const std::int32_t at = m_tail.load();
        const std::int32_t piece = std::min(remaining, m_size - at);
        if (data) {
            std::memcpy(data, m_storage.data() + at, static_cast<std::size_t>(piece));
            data += piece;
        }
        remaining -= piece;
        advance(m_tail, at, piece, m_size);
    }
    m_avail.fetch_add(-total);
    return total;
}

unsigned char* CircularBuffer::contiguous(long count)
{
    const std::int32_t at = m_tail.load();
    if (count < 0 || count > m_avail.load() || count > m_size - at)
        return nullptr;
    return m_storage.data() + at;
}

long CircularBuffer::avail() const
{
    return m_avail.load();
}

long CircularBuffer::head() const
{
    return m_head.load();
}

long CircularBuffer::tail() const
{
    return m_tail.load();
}
