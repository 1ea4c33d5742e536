/*
 * Converts between hex text, byte arrays and big-endian integers, and allocates the buffers that
 * definition data is kept in. The allocators answer 1 and set *out, or answer 0 and leave it
 * alone. Their buffers come from new[], so they must be released with the matching freeBytes and
 * not with free().
 */
#include "model/ByteUtils.h"

#include <cstring>
#include <new>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool sizeAllowed(int len)
{
    return len >= 0 && len <= kMaxDefinitionBytes;
}

} // namespace

// Writes exactly count bytes, with zeros once the text ends or when it is null. A lone last digit
// counts as a low digit: "7F3" with count 3 gives 7F 03 00. A pair whose first character is no hex
// digit gives 0 and is still skipped whole.
void hexToBytes(const char* text, uchar* out, int count)
{
    const char* p = text;
    bool ended = (p == nullptr);
    for (int i = 0; i < count; ++i) {
        uchar value = 0;
        if (!ended && p[0] == '\0')
            ended = true;
        if (!ended) {
            const int high = hexDigit(p[0]);
            const int low = p[1] != '\0' ? hexDigit(p[1]) : -1;
            if (high >= 0)
                value = uchar(low >= 0 ? high * 16 + low : high);
            if (p[1] == '\0')
                ended = true;
            else
                p += 2;
        }
        out[i] = value;
    }
}

int allocHexBytes(const char* text, uchar** out, int count)
{
    uchar* bytes = nullptr;
    if (!allocBytes(&bytes, count))
        return 0;
    hexToBytes(text, bytes, count);
    *out = bytes;
    return 1;
}

int allocBytes(uchar** out, int len)
{
    if (!sizeAllowed(len))
        return 0;
    // Length 0 still gets one byte. The contents are not initialised.
    uchar* bytes = new (std::nothrow) uchar[len > 0 ? len : 1];
    if (!bytes)
        return 0;
    *out = bytes;
    return 1;
}

int allocString(const char* src, char** out, int len)
{
    if (len < 1 || !sizeAllowed(len))
        return 0;
    char* text = new (std::nothrow) char[len];
    if (!text)
        return 0;
    // The text is cut to leave room for the terminator: "Piano" with len 4 becomes "Pia" and a
    // zero.
    const size_t available = src ? strnlen(src, size_t(len - 1)) : 0;
    std::memcpy(text, src ? src : "", available);
    std::memset(text + available, 0, size_t(len) - available);
    *out = text;
    return 1;
}

void freeBytes(uchar* p)
{
    delete[] p;
}

void freeBytes(char* p)
{
    delete[] p;
}

void intToBytes(int len, int value, uchar* out)
{
    if (len < 1 || len > 4)
        return;
    const unsigned v = unsigned(value);
    for (int i = 0; i < len; ++i)
        out[len - 1 - i] = uchar((v >> (8 * i)) & 0xFF);
}

// Reads the first four bytes at most, while bytesToValue takes the last four.
int bytesToInt(int len, const uchar* data)
{
    unsigned v = 0;
    for (int i = 0; i < len && i < 4; ++i)
        v = (v << 8) | data[i];
    return int(v);
}

// Right-aligned: 0x0102 in 6 bytes is 00 00 00 00 01 02. len must not be negative.
void valueToBytes(quint32 value, uchar* out, int len)
{
    std::memset(out, 0, static_cast<size_t>(len));
    const int used = qMin(len, 4);
    intToBytes(used, static_cast<int>(value), out + (len - used));
}

quint32 bytesToValue(const uchar* in, int len)
{
    const int used = qMin(len, 4);
    return static_cast<quint32>(bytesToInt(used, in + (len - used)));
}
