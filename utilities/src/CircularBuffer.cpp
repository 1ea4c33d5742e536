/*
 * A ring of bytes over a fixed storage: write copies in at the head, read takes out at the tail.
 * The count of stored bytes tells full from empty, as the two indices are equal in both cases.
 * Each side moves only its own index and changes the count last, so bytes are counted only once
 * they are in place. That order suits one writer and one reader; two writers could start from the
 * same head.
 */
#include "utilities/CircularBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

std::int32_t clampCount(long count, std::int32_t limit)
{
    // A negative count becomes 0, so write and read then move nothing.
    return static_cast<std::int32_t>(std::clamp<long>(count, 0, limit));
}

std::int32_t capacityOf(long size)
{
    return static_cast<std::int32_t>(std::clamp<long>(size, 0, std::numeric_limits<std::int32_t>::max()));
}

// The index `count` bytes past `from`, wrapping at `size`; it never is `size` itself.
std::int32_t past(std::int32_t from, std::int32_t count, std::int32_t size)
{
    // With size 10, 5 bytes past index 8 is index 3, and 2 bytes past it is 0.
    return count < size - from ? from + count : from + count - size;
}

} // namespace

CircularBuffer::CircularBuffer(long size)
    : m_storage(static_cast<std::size_t>(capacityOf(size)))
    , m_size(capacityOf(size))
{
}

// At most two pieces: up to the end of the storage, then from its start.
long CircularBuffer::write(const unsigned char* data, long count)
{
    const std::int32_t total = clampCount(count, m_size - m_avail.load());
    if (total == 0)
        return 0;
    const std::int32_t at = m_head.load();
    // With size 10, head 8 and 5 bytes to write, 2 go to the end of the storage and 3 to its
    // start.
    const std::int32_t first = std::min(total, m_size - at);
    std::memcpy(m_storage.data() + at, data, static_cast<std::size_t>(first));
    if (first < total)
        std::memcpy(m_storage.data(), data + first, static_cast<std::size_t>(total - first));
    m_head.store(past(at, total, m_size));
    m_avail.fetch_add(total);
    return total;
}

long CircularBuffer::read(unsigned char* data, long count)
{
    const std::int32_t total = clampCount(count, m_avail.load());
    if (total == 0)
        return 0;
    const std::int32_t at = m_tail.load();
    // A null target discards the bytes: the tail and the count still move on.
    if (data) {
        const std::int32_t first = std::min(total, m_size - at);
        std::memcpy(data, m_storage.data() + at, static_cast<std::size_t>(first));
        if (first < total)
            std::memcpy(data + first, m_storage.data(), static_cast<std::size_t>(total - first));
    }
    m_tail.store(past(at, total, m_size));
    m_avail.fetch_add(-total);
    return total;
}

unsigned char* CircularBuffer::contiguous(long count)
{
    const std::int32_t at = m_tail.load();
    // Bytes that wrap cannot be given as one block: with size 10, tail 8 and 5 bytes stored, a
    // count of 2 works and 3 gives null. Nothing is consumed here.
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
