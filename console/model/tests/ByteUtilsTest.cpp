/*
 * Checks the byte helpers at their edges: hex text that is short or malformed, integers cut to a
 * given width, and allocation sizes that are refused. It also checks that CStrArray accepts
 * indexes outside the list. Output buffers are filled with 0xEE beforehand where a byte left
 * unwritten must show.
 */
#include "model/ByteUtils.h"
#include "model/CStrArray.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ByteUtils, HexToBytesNeverReadsPastTheText)
{
    // Digits are taken in pairs from the left: "415" gives 41 and then 05. A pair that is not hex
    // gives 0 and reading goes on, so "zz10" ends in 10.
    const struct { const char* text; int count; std::vector<uchar> expected; } cases[] = {
        {"4101", 2, {0x41, 0x01}},
        {"f043", 2, {0xF0, 0x43}},
        {"F", 1, {0x0F}},             // a final single digit reads as that digit
        {"415", 2, {0x41, 0x05}},
        {"41", 3, {0x41, 0x00, 0x00}}, // bytes past the text are 0
        {"", 2, {0x00, 0x00}},
        {"zz10", 2, {0x00, 0x10}},
    };
    for (const auto& c : cases) {
        std::vector<uchar> out(c.expected.size(), 0xEE);
        hexToBytes(c.text, out.data(), c.count);
        EXPECT_EQ(out, c.expected) << c.text;
    }
    // With a count of 0 not even the first byte may be written.
    uchar untouched = 0xEE;
    hexToBytes("41", &untouched, 0);
    EXPECT_EQ(untouched, 0xEE);
}

TEST(ByteUtils, IntegersAreBigEndian)
{
    const struct { int len; int value; std::vector<uchar> bytes; } cases[] = {
        {2, 0x1234, {0x12, 0x34}},
        {3, 5, {0x00, 0x00, 0x05}},
        {1, 0x1FF, {0xFF}},
        {4, -1, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        std::vector<uchar> out(c.bytes.size());
        intToBytes(c.len, c.value, out.data());
        EXPECT_EQ(out, c.bytes) << c.value;
        // One byte holds only the low 8 bits, so 0x1FF comes back as 0xFF. Four FF bytes come back
        // as -1, so the full width keeps the sign.
        EXPECT_EQ(bytesToInt(c.len, out.data()), c.len == 1 ? (c.value & 0xFF) : c.value);
    }
}

TEST(ByteUtils, AllocationsRefuseSizesNoDefinitionNeeds)
{
    uchar* bytes = nullptr;
    EXPECT_EQ(allocBytes(&bytes, -1), 0);
    EXPECT_EQ(allocBytes(&bytes, kMaxDefinitionBytes + 1), 0);
    EXPECT_EQ(allocHexBytes("41", &bytes, -3), 0);
    // The three refused calls must leave the pointer as it was.
    EXPECT_EQ(bytes, nullptr);

    ASSERT_EQ(allocHexBytes("4142", &bytes, 2), 1);
    EXPECT_EQ(bytes[0], 0x41);
    EXPECT_EQ(bytes[1], 0x42);
    freeBytes(bytes);

    char* text = nullptr;
    // The size includes the closing NUL, so 4 leaves room for "abc".
    ASSERT_EQ(allocString("abcdef", &text, 4), 1);
    EXPECT_STREQ(text, "abc");
    freeBytes(text);
    ASSERT_EQ(allocString("ab", &text, 6), 1);
    EXPECT_STREQ(text, "ab");
    freeBytes(text);
    EXPECT_EQ(allocString("ab", &text, 0), 0);
}

TEST(CStrArray, SetAtPastTheEndAppends)
{
    CStrArray list;
    list << "a" << "b" << "c";
    list.setAt(1, "B");
    // Index 10 in a list of three adds the text at index 3; the gap is not filled.
    list.setAt(10, "d");
    EXPECT_EQ(list, (QList<QString>{"a", "B", "c", "d"}));
    EXPECT_EQ(list.getAt(3), "d");
    EXPECT_EQ(list.getAt(4), QString());
    EXPECT_EQ(list.getAt(-1), QString());
}
