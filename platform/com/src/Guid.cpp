/*
 * Compares GUIDs, converts them to and from their braced text form and makes random ones. Both
 * string-writing functions build on guidToString, so they share one layout. Parsing walks the text
 * field by field and hands over a result only once the whole text has been accepted.
 */
#include "com/Guid.h"

#include "com/TaskMemory.h"

#include <cstring>
#include <random>

const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

bool operator==(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3
        && std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

namespace {

// 32 hex digits, 4 hyphens and 2 braces; the terminator is not counted, so buffers need one more.
constexpr int kTextLength = 38;

void putHex(std::u16string& out, std::uint64_t value, int digits)
{
    static const char hex[] = "0123456789ABCDEF";
    // Starts at the highest digit and keeps leading zeros: with 4 digits the shifts are 12, 8, 4
    // and 0, so 0x1A gives 001A.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out.push_back(static_cast<char16_t>(hex[(value >> shift) & 0xF]));
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads `digits` hex digits at text[pos]; false on any other character (the terminator included).
bool readHex(LPCOLESTR text, int pos, int digits, std::uint64_t& value)
{
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const int v = hexValue(text[pos + i]);
        if (v < 0)
            return false;
        // Each digit moves the earlier ones up by four bits. The longest field read here has 12
        // digits, 48 bits, so nothing is shifted out of the 64.
        value = value << 4 | static_cast<std::uint64_t>(v);
    }
    return true;
}

} // namespace

std::u16string guidToString(const GUID& guid)
{
    std::u16string out;
    out.reserve(kTextLength);
    out.push_back(u'{');
    putHex(out, guid.Data1, 8);
    out.push_back(u'-');
    putHex(out, guid.Data2, 4);
    out.push_back(u'-');
    putHex(out, guid.Data3, 4);
    out.push_back(u'-');
    putHex(out, guid.Data4[0], 2);
    putHex(out, guid.Data4[1], 2);
    out.push_back(u'-');
    for (int i = 2; i < 8; ++i)
        putHex(out, guid.Data4[i], 2);
    out.push_back(u'}');
    return out;
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity)
{
    if (!buffer || capacity < kTextLength + 1)
        return 0;
    const std::u16string text = guidToString(guid);
    std::memcpy(buffer, text.data(), kTextLength * sizeof(OLECHAR));
    buffer[kTextLength] = 0;
    return kTextLength + 1;
}

HRESULT StringFromCLSID(REFCLSID classId, LPOLESTR* text)
{
    if (!text)
        return E_INVALIDARG;
    *text = static_cast<LPOLESTR>(CoTaskMemAlloc((kTextLength + 1) * sizeof(OLECHAR)));
    if (!*text)
        return E_OUTOFMEMORY;
    StringFromGUID2(classId, *text, kTextLength + 1);
    return S_OK;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* guid)
{
    if (!text || !guid)
        return E_INVALIDARG;
    // Each character is checked before the next is read, so a short text stops at its terminator.
    if (text[0] != u'{')
        return E_INVALIDARG;
    // Filled in place of the caller's GUID, so that a fault found in a late field leaves the
    // caller's value as it was.
    GUID parsed{};
    std::uint64_t v = 0;
    int pos = 1;
    // Reads one group and the character that must follow it, then steps past both. On success pos
    // runs 1, 10, 15, 20, 25 and 38. The following character is looked at only if all digits were
    // good, which keeps the read from passing the terminator.
    const auto field = [&](int digits, char16_t after) {
        if (!readHex(text, pos, digits, v) || text[pos + digits] != after)
            return false;
        pos += digits + 1;
        return true;
    };
    if (!field(8, u'-'))
        return E_INVALIDARG;
    parsed.Data1 = static_cast<std::uint32_t>(v);
    if (!field(4, u'-'))
        return E_INVALIDARG;
    parsed.Data2 = static_cast<std::uint16_t>(v);
    if (!field(4, u'-'))
        return E_INVALIDARG;
    parsed.Data3 = static_cast<std::uint16_t>(v);
    if (!field(4, u'-'))
        return E_INVALIDARG;
    // The fourth group is one 4-digit number in the text but two bytes in the structure: B4CE
    // becomes 0xB4, then 0xCE.
    parsed.Data4[0] = static_cast<std::uint8_t>(v >> 8);
    parsed.Data4[1] = static_cast<std::uint8_t>(v);
    // After the closing brace pos is 38, where the terminator must stand; trailing text is
    // refused.
    if (!field(12, u'}') || text[pos] != 0)
        return E_INVALIDARG;
    // The 48-bit value is split from the top, with shifts 40, 32 and so on down to 0, so the bytes
    // keep their order in the text.
    for (int i = 0; i < 6; ++i)
        parsed.Data4[2 + i] = static_cast<std::uint8_t>(v >> (40 - 8 * i));
    *guid = parsed;
    return S_OK;
}

HRESULT CoCreateGuid(GUID* guid)
{
    if (!guid)
        return E_INVALIDARG;
    // One engine per thread, seeded at the thread's first call, so concurrent callers share no
    // state and need no lock.
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    const std::uint64_t high = engine();
    const std::uint64_t low = engine();
    guid->Data1 = static_cast<std::uint32_t>(high >> 32);
    guid->Data2 = static_cast<std::uint16_t>(high >> 16);
    // The top digit is replaced by the version, 4: 0xABCD becomes 0x4BCD.
    guid->Data3 = static_cast<std::uint16_t>((high & 0x0FFF) | 0x4000);
    for (int i = 0; i < 8; ++i)
        guid->Data4[i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
    // The two top bits are set to 10, the variant mark of standard GUIDs: 0xFF becomes 0xBF.
    guid->Data4[0] = static_cast<std::uint8_t>((guid->Data4[0] & 0x3F) | 0x80);
    return S_OK;
}
