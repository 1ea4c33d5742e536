/*
 * Exercises the memory stream through its interface alone: position handling, short reads, refused
 * seeks, reference counts, and writes that cross or skip the end.
 */
#include "com/Stream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(MemoryStream, WriteSeekAndRead)
{
    IStream* stream = createMemoryStream();
    ULONG n = 0;
    ASSERT_EQ(stream->Write("ENES2000", 8, &n), S_OK);
    EXPECT_EQ(n, 8u);

    ULARGE_INTEGER position{};
    ASSERT_EQ(stream->Seek({4}, STREAM_SEEK_SET, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 4u);
    char buffer[8] = {};
    ASSERT_EQ(stream->Read(buffer, 4, &n), S_OK);
    EXPECT_EQ(std::memcmp(buffer, "2000", 4), 0);

    // Past the end: what is there, and S_FALSE.
    ASSERT_EQ(stream->Seek({-2}, STREAM_SEEK_END, &position), S_OK);
    // Two before the end of 8 bytes is position 6, so 2 of the 8 requested bytes are left.
    EXPECT_EQ(stream->Read(buffer, 8, &n), S_FALSE);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(stream->Seek({-1}, STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Seek({0}, 7, nullptr), STG_E_INVALIDFUNCTION);

    void* same = nullptr;
    ASSERT_EQ(stream->QueryInterface(IID_IStream, &same), S_OK);
    EXPECT_EQ(same, stream);
    // The query raised the count from 1 to 2, so two releases are needed, and the second destroys
    // the stream.
    EXPECT_EQ(stream->Release(), 1u);
    EXPECT_EQ(stream->Release(), 0u);
}

TEST(MemoryStream, StartsWithGivenBytes)
{
    IStream* stream = createMemoryStream("abc", 3);
    char buffer[3];
    ULONG n = 0;
    // Exactly as many bytes as asked for is S_OK, even though the end is reached.
    EXPECT_EQ(stream->Read(buffer, 3, &n), S_OK);
    EXPECT_EQ(std::memcmp(buffer, "abc", 3), 0);
    stream->Release();
}

// A write runs over the end and grows the stream; after a seek past the end the gap reads zeros.
TEST(MemoryStream, WritesOverTheEndAndAfterAGap)
{
    IStream* stream = createMemoryStream("ENES2000", 8);
    ULONG n = 0;
    ASSERT_EQ(stream->Seek({6}, STREAM_SEEK_SET, nullptr), S_OK);
    // From position 6, AB replaces the last two zeros of the text and CD is appended, which makes
    // 10 bytes.
    ASSERT_EQ(stream->Write("ABCD", 4, &n), S_OK);
    ASSERT_EQ(stream->Seek({12}, STREAM_SEEK_SET, nullptr), S_OK);
    // Position 12 leaves bytes 10 and 11 as the gap, and Z becomes the 13th byte.
    ASSERT_EQ(stream->Write("Z", 1, &n), S_OK);
    ASSERT_EQ(stream->Seek({0}, STREAM_SEEK_SET, nullptr), S_OK);
    char buffer[16] = {};
    EXPECT_EQ(stream->Read(buffer, sizeof buffer, &n), S_FALSE);
    ASSERT_EQ(n, 13u);
    // memcmp with a length, because a string comparison would stop at the zeros in the gap.
    EXPECT_EQ(std::memcmp(buffer, "ENES20ABCD\0\0Z", 13), 0);
    stream->Release();
}

} // namespace
