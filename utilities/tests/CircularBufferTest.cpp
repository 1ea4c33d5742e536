/*
 * Exercises a ring buffer of bytes, first step by step on one thread and then between a producer
 * and a consumer, and checks the memory layout and text form of O_GUID. In the ring, writing moves
 * the head and reading moves the tail; both are offsets that return to 0 at the end of the buffer,
 * while avail() counts the unread bytes.
 */
#include "utilities/CircularBuffer.h"
#include "utilities/O_GUID.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

const unsigned char kBytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

TEST(CircularBuffer, WriteClipsToTheFreeSpace)
{
    CircularBuffer ring(8);
    EXPECT_EQ(ring.write(kBytes, 10), 8);
    EXPECT_EQ(ring.avail(), 8);
    // All 8 bytes are usable, so the head of a full ring is back at the offset of an empty one;
    // only avail() tells the two apart.
    EXPECT_EQ(ring.head(), 0);
    EXPECT_EQ(ring.write(kBytes, 1), 0);

    unsigned char out[10] = {};
    EXPECT_EQ(ring.read(out, 10), 8);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 8), std::vector<unsigned char>(kBytes, kBytes + 8));
    EXPECT_EQ(ring.read(out, 1), 0);
    EXPECT_EQ(ring.avail(), 0);
}

TEST(CircularBuffer, WrapsRoundTheEndAndReadsInPlace)
{
    CircularBuffer ring(8);
    ring.write(kBytes, 6);
    // A null target drops the bytes without copying, which brings head and tail to offset 6.
    ring.read(nullptr, 6);
    ASSERT_EQ(ring.head(), 6);
    ASSERT_EQ(ring.tail(), 6);
    unsigned char* const start = ring.contiguous(0);

    // Bytes 1 and 2 go to offsets 6 and 7, then 3 and 4 to offsets 0 and 1, which leaves the head
    // at 2.
    EXPECT_EQ(ring.write(kBytes, 4), 4);
    EXPECT_EQ(ring.head(), 2);
    EXPECT_EQ(ring.avail(), 4);
    // Four bytes are unread, but only two lie before the end of the buffer, so no single pointer
    // covers them; five is more than there are.
    EXPECT_EQ(ring.contiguous(4), nullptr);
    EXPECT_EQ(ring.contiguous(5), nullptr);
    unsigned char* atSix = ring.contiguous(2);
    ASSERT_EQ(atSix, start);
    EXPECT_EQ(atSix[0], 1);
    EXPECT_EQ(atSix[1], 2);

    EXPECT_EQ(ring.read(nullptr, 2), 2);
    EXPECT_EQ(ring.tail(), 0);
    unsigned char* atZero = ring.contiguous(2);
    // The pointer in start refers to offset 6, so start - 6 is the beginning of the buffer.
    ASSERT_EQ(atZero, start - 6);
    EXPECT_EQ(atZero[0], 3);
    EXPECT_EQ(atZero[1], 4);

    unsigned char out[4] = {};
    EXPECT_EQ(ring.read(out, 4), 2);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 4);
    EXPECT_EQ(ring.contiguous(0), start - 6 + 2);
}

TEST(CircularBuffer, NegativeCountsTakeNothing)
{
    CircularBuffer ring(4);
    EXPECT_EQ(ring.write(kBytes, -1), 0);
    ring.write(kBytes, 2);
    EXPECT_EQ(ring.read(nullptr, -5), 0);
    EXPECT_EQ(ring.contiguous(-1), nullptr);
    EXPECT_EQ(ring.avail(), 2);
}

// One producer and one consumer, each with chunk sizes that keep changing, so that the ring is
// found full, empty and wrapping at every offset; the consumer must see the exact sequence.
TEST(CircularBuffer, OneProducerAndOneConsumerPassEveryByteInOrder)
{
    constexpr long kTotal = 1 << 20;
    // Smaller than the largest chunk of 300, so some writes cannot fit whole.
    CircularBuffer ring(251);
    // Multiples of 7 alone would repeat every 256 bytes; the added block number makes a shift by a
    // whole block show up: position 0 gives 0, position 256 gives 1.
    auto pattern = [](long i) { return static_cast<unsigned char>((i * 7 + (i >> 8)) & 0xFF); };

    std::thread producer([&] {
        std::vector<unsigned char> chunk(300);
        long sent = 0;
        long step = 1;
        while (sent < kTotal) {
            const long count = std::min(kTotal - sent, step);
            for (long i = 0; i < count; ++i)
                chunk[static_cast<std::size_t>(i)] = pattern(sent + i);
            const long written = ring.write(chunk.data(), count);
            // Only the bytes the ring took count as sent; the rest are built again in the next
            // round.
            sent += written;
            step = step % 300 + 1;
            if (!written)
                std::this_thread::yield();
        }
    });

    long received = 0;
    long mismatches = 0;
    long step = 1;
    std::vector<unsigned char> chunk(300);
    while (received < kTotal) {
        long taken = 0;
        if (step % 3 == 0) {
            const long wanted = std::min(step, ring.avail());
            // Null when the wanted bytes wrap round the end. Nothing is taken then, and the next
            // step is no multiple of 3, so it copies instead.
            if (unsigned char* inPlace = ring.contiguous(wanted)) {
                taken = wanted;
                for (long i = 0; i < taken; ++i)
                    mismatches += inPlace[i] != pattern(received + i);
                // Released only after the comparison, as the producer may overwrite the bytes from
                // here on.
                ring.read(nullptr, taken);
            }
        } else {
            taken = ring.read(chunk.data(), step);
            for (long i = 0; i < taken; ++i)
                mismatches += chunk[static_cast<std::size_t>(i)] != pattern(received + i);
        }
        received += taken;
        // Steps run from 1 to 299 here and to 300 in the producer, so the pairs of sizes keep
        // shifting.
        step = step % 299 + 1;
        if (!taken)
            std::this_thread::yield();
    }
    producer.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(ring.avail(), 0);
}

TEST(O_GUID, HasTheGuidLayoutAndTextForm)
{
    static constexpr O_GUID id(0x276D36C7, 0xA738, 0x442A, 0xA2, 0xE4, 0xA5, 0x4D, 0x6C, 0x41, 0xE3, 0x04);
    EXPECT_EQ(guidToString(id), u"{276D36C7-A738-442A-A2E4-A54D6C41E304}");

    GUID parsed{};
    ASSERT_EQ(CLSIDFromString(u"{276D36C7-A738-442A-A2E4-A54D6C41E304}", &parsed), S_OK);
    EXPECT_EQ(parsed, id);

    // The first group is stored as a native 32-bit number, while the last eight bytes stand in the
    // order written, from offset 8 to 15.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&id);
    const std::uint32_t first = 0x276D36C7;
    EXPECT_EQ(std::memcmp(bytes, &first, 4), 0);
    EXPECT_EQ(bytes[8], 0xA2);
    EXPECT_EQ(bytes[15], 0x04);

    O_GUID copy(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(copy, GUID_NULL);
    copy = id;
    EXPECT_EQ(copy, id);
}

} // namespace
