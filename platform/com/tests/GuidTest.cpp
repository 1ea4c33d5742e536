/*
 * Checks the GUID text form in both directions, the refusal of malformed text, the fixed bits of
 * random GUIDs and the count of live task memory blocks. The block count is process-wide, so tests
 * compare it with a value taken beforehand instead of with 0.
 */
#include "com/Guid.h"
#include "com/TaskMemory.h"

#include <gtest/gtest.h>

namespace {

const GUID kSample = {0x9EC8465B, 0x98BD, 0x4699, {0xB4, 0xCE, 0x79, 0x8E, 0x37, 0xB3, 0x9B, 0xBA}};

TEST(Guid, TextFormRoundTrip)
{
    EXPECT_EQ(guidToString(kSample), u"{9EC8465B-98BD-4699-B4CE-798E37B39BBA}");
    GUID back{};
    // Lower-case digits must parse to the same value, although text is written in upper case.
    ASSERT_EQ(CLSIDFromString(u"{9ec8465b-98bd-4699-b4ce-798e37b39bba}", &back), S_OK);
    EXPECT_EQ(back, kSample);

    OLECHAR buffer[39];
    EXPECT_EQ(StringFromGUID2(kSample, buffer, 39), 39);
    EXPECT_EQ(std::u16string(buffer), guidToString(kSample));
    // 38 units would hold the text but not its terminator, so nothing is written.
    EXPECT_EQ(StringFromGUID2(kSample, buffer, 38), 0);

    const long before = coTaskMemLiveBlocks();
    LPOLESTR text = nullptr;
    ASSERT_EQ(StringFromCLSID(kSample, &text), S_OK);
    EXPECT_EQ(std::u16string(text), guidToString(kSample));
    CoTaskMemFree(text);
    EXPECT_EQ(coTaskMemLiveBlocks(), before);
}

TEST(Guid, MalformedTextIsRefusedAndLeavesTheValue)
{
    // In order: empty, brace alone, no braces, one digit short, no closing brace, trailing
    // character, wrong separator, non-hex digit.
    const char16_t* bad[] = {
        u"", u"{", u"9EC8465B-98BD-4699-B4CE-798E37B39BBA", u"{9EC8465B-98BD-4699-B4CE-798E37B39BB}",
        u"{9EC8465B-98BD-4699-B4CE-798E37B39BBA", u"{9EC8465B-98BD-4699-B4CE-798E37B39BBA}x",
        u"{9EC8465B_98BD-4699-B4CE-798E37B39BBA}", u"{9EC8465G-98BD-4699-B4CE-798E37B39BBA}",
    };
    for (const char16_t* text : bad) {
        GUID value = kSample;
        // The text's length is printed on failure to help tell which entry failed.
        EXPECT_EQ(CLSIDFromString(text, &value), E_INVALIDARG) << std::u16string(text).size();
        EXPECT_EQ(value, kSample);
    }
}

TEST(Guid, CreatedGuidsAreRandomVersionFour)
{
    GUID a{}, b{};
    ASSERT_EQ(CoCreateGuid(&a), S_OK);
    ASSERT_EQ(CoCreateGuid(&b), S_OK);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.Data3 >> 12, 4);
    EXPECT_EQ(a.Data4[0] & 0xC0, 0x80);
}

TEST(TaskMemory, CountsLiveBlocks)
{
    const long before = coTaskMemLiveBlocks();
    void* a = CoTaskMemAlloc(16);
    // A request for 0 bytes also counts as a block and must be freed.
    void* b = CoTaskMemAlloc(0);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(coTaskMemLiveBlocks(), before + 2);
    CoTaskMemFree(a);
    CoTaskMemFree(b);
    CoTaskMemFree(nullptr);
    EXPECT_EQ(coTaskMemLiveBlocks(), before);
}

} // namespace
