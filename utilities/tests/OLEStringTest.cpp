/*
 * Checks that CreateOLEString returns separately allocated, terminated UTF-16 copies and that
 * CreateIUnknown creates objects through COM class registration. The string tests compare the
 * number of live task memory blocks before and after, which catches a copy that is not released
 * through CoTaskMemFree.
 */
#include "utilities/OLEString.h"

#include "CountedClass.h"
#include "com/TaskMemory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes ownership of the text: it is copied first and then freed, so the caller's pointer is dead
// afterwards.
std::u16string takeString(OLECHAR* text)
{
    std::u16string copy(text);
    CoTaskMemFree(text);
    return copy;
}

TEST(CreateOLEString, CopiesQStringsIntoTaskMemoryWithTerminator)
{
    struct Case {
        QString text;
        std::u16string expected;
    };
    // A null QString must still give an allocated empty text. In the last row nine UTF-8 bytes
    // become five UTF-16 units, so the terminator is expected at index 5.
    const Case cases[] = {
        {QString(), u""},
        {QString(""), u""},
        {QString("abc"), u"abc"},
        {QString::fromUtf8("Gr\xc3\xbc\xc3\x9f\xe2\x82\xac"), u"Gr\u00fc\u00df\u20ac"},
    };
    const long before = coTaskMemLiveBlocks();
    for (const Case& c : cases) {
        OLECHAR* copy = CreateOLEString(c.text);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy[c.expected.size()], 0);
        EXPECT_EQ(takeString(copy), c.expected);
    }
    EXPECT_EQ(coTaskMemLiveBlocks(), before);
}

TEST(CreateOLEString, CopiesWideTextsAndTreatsNullAsEmpty)
{
    const long before = coTaskMemLiveBlocks();
    const OLECHAR source[] = u"port 1";
    OLECHAR* copy = CreateOLEString(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(takeString(copy), u"port 1");
    // The cast selects the overload for wide texts. The result is an allocated empty text, which
    // takeString frees.
    EXPECT_EQ(takeString(CreateOLEString(static_cast<const OLECHAR*>(nullptr))), u"");
    EXPECT_EQ(coTaskMemLiveBlocks(), before);
}

// IID and CLSID are the same type, so the compiler accepts them in either order. Each pair of ids
// differs in the last eight bytes only, which demands a full comparison.
const CLSID kWidgetClass = {0x0A1B2C3D, 0x1111, 0x2222, {9, 8, 7, 6, 5, 4, 3, 2}};
const CLSID kUnknownClass = {0x0A1B2C3D, 0x1111, 0x2222, {1, 1, 1, 1, 1, 1, 1, 1}};
const IID kWidgetIid = {0x5E6F7A8B, 0x3333, 0x4444, {2, 3, 4, 5, 6, 7, 8, 9}};
const IID kOtherIid = {0x5E6F7A8B, 0x3333, 0x4444, {0, 0, 0, 0, 0, 0, 0, 1}};

TEST(CreateIUnknown, CreatesRegisteredClassesAndAnswersNullOnEveryFailure)
{
    // The factory lives on the stack and stays registered until CoRevokeClassObject, so the
    // revocation has to come before the end of the test.
    CountedObjectFactory factory(kWidgetIid);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kWidgetClass, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);

    IUnknown* widget = CreateIUnknown(kWidgetIid, kWidgetClass);
    ASSERT_NE(widget, nullptr);
    void* again = nullptr;
    EXPECT_EQ(widget->QueryInterface(kWidgetIid, &again), S_OK);
    EXPECT_EQ(again, widget);
    // Creation leaves one reference and QueryInterface adds a second. The first Release drops that
    // one, and the second must reach 0, which proves that CreateIUnknown kept no reference of its
    // own.
    widget->Release();
    EXPECT_EQ(widget->Release(), 0u);

    // The ids the other way round name a class nobody registered.
    EXPECT_EQ(CreateIUnknown(kWidgetClass, kWidgetIid), nullptr);
    EXPECT_EQ(CreateIUnknown(kWidgetIid, kUnknownClass), nullptr);
    EXPECT_EQ(CreateIUnknown(kOtherIid, kWidgetClass), nullptr);

    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(CreateIUnknown(kWidgetIid, kWidgetClass), nullptr);
}

} // namespace
