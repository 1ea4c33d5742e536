#pragma once

#include <QtGlobal>

#include <array>
#include <cstring>

// Byte rules shared by the converters. A 14-bit device value is two 7-bit bytes, high first.
namespace converterbytes {

// Highest arpeggio type of the current generation; a larger value names a type that no longer
// exists.
constexpr int kLastArpeggioType = 1786;

inline int pair(const uchar* p, int high, int low)
{
    return p[high] * 128 + p[low];
}

// The arpeggio fields of a record or multi: the type at (type, type + 1) falls back to 0, the five
// sub-function types from `subTypes` on fall back to 127, 127 ("off"). The pairs are walked by
// pointer: called per record, with constant positions, no offset is computed per pair.
inline void clampArpeggioTypes(uchar* p, int type, int subTypes)
{
    uchar* at = p + type;
    if (pair(at, 0, 1) > kLastArpeggioType)
        at[0] = at[1] = 0;
    at = p + subTypes;
    for (int i = 0; i < 5; ++i, at += 2) {
        if (pair(at, 0, 1) > kLastArpeggioType)
            at[0] = at[1] = 127;
    }
}

// Copies count bytes from src + from to dst + to.
inline void copyRange(uchar* dst, int to, const uchar* src, int from, int count)
{
    std::memcpy(dst + to, src + from, static_cast<size_t>(count));
}

// Voices per bank type 0 to 5 of a source format; 0 for any other type.
inline int countOfType(const std::array<int, 6>& counts, int type)
{
    return type >= 0 && type < 6 ? counts[static_cast<size_t>(type)] : 0;
}

} // namespace converterbytes
