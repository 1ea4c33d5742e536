#pragma once
// A fixed-size byte ring for exactly one producer thread and one consumer thread, without a lock.
// `head` belongs to the producer, `tail` to the consumer; `avail` is the only field both change,
// and each side changes it only after its bytes are copied, so neither sees bytes or space the
// other has not finished with. Every access is sequentially consistent. Nothing allocates after construction: the producer may be a
// driver callback. Two producers or two consumers need a lock outside the ring.

#include <atomic>
#include <cstdint>
#include <vector>

class CircularBuffer {
public:
    explicit CircularBuffer(long size);
    CircularBuffer(const CircularBuffer&) = delete;
    CircularBuffer& operator=(const CircularBuffer&) = delete;

    // Producer: copies as many of `count` bytes as there is room for and answers that number; the
    // excess of a larger write is not taken.
    long write(const unsigned char* data, long count);

    // Consumer: takes up to `count` bytes into `data` (a null `data` skips them) and answers the
    // number taken.
    long read(unsigned char* data, long count);

    // Consumer: the next `count` bytes in place, or null when fewer are held or they wrap round
    // the end of the storage. Nothing is taken; read(nullptr, count) does that afterwards.
    unsigned char* contiguous(long count);

    long avail() const;
    long head() const;
    long tail() const;
    long size() const { return m_size; }

private:
    std::atomic<std::int32_t> m_head{0};
    std::atomic<std::int32_t> m_tail{0};
    std::atomic<std::int32_t> m_avail{0};
    std::vector<unsigned char> m_storage;
    const std::int32_t m_size;
};
