#include "OlderVoiceRules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace oldervoices {

namespace {

using layout::kSlotTarget;

// Effect types that exist in the previous generation; any other type is cleared with its
// parameters.
constexpr std::array<int, 129> kEffectTypes{
    0, 256, 257, 272, 273, 274, 288, 289, 304, 320, 321, 322, 323, 258, 275, 305, 264, 265, 280,
    281, 312, 512, 528, 536, 544, 560, 576, 584, 592, 600, 608, 768, 769, 784, 800, 1024, 1025,
    1026, 1280, 1281, 1282, 1288, 1289, 1296, 1297, 1298, 1304, 1312, 1328, 1536, 1537, 1544,
    1552, 1568, 1569, 1570, 1616, 1632, 1792, 1800, 1824, 1825, 1826, 1872, 1888, 2048, 2064,
    2065, 2128, 2129, 2130, 2131, 2144, 2145, 2146, 2147, 2160, 2161, 2162, 2304, 2305, 2320,
    2336, 2352, 2353, 2368, 2369, 2560, 2568, 2592, 2624, 2625, 2640, 2641, 2816, 2817, 3072,
    3073, 3074, 3104, 3088, 3089, 3090, 3096, 3120, 3136, 3137, 3328, 3344, 3360, 3376, 3408,
    3584, 3600, 3616, 3632, 3648, 3664, 3840, 3841, 3856, 3864, 3872, 3888, 3904, 3920, 3952,
    3953, 3960};

// The same types as one bit per two-byte type: every effect slot of every record is checked, so
// the check is one load instead of a search through the list.
constexpr std::array<std::uint64_t, 65536 / 64> kKnownEffectTypes = [] {
    std::array<std::uint64_t, 65536 / 64> bits{};
    for (int type : kEffectTypes)
        bits[size_t(type) / 64] |= std::uint64_t(1) << (type % 64);
    return bits;
}();

bool isKnownEffectType(int type)
{
    return (kKnownEffectTypes[size_t(type) / 64] >> (type % 64) & 1) != 0;
}

// The wave numbers of the common block's banks 0 and 1 that this editor knows (bank × 128 +
// number -> 14-bit wave); the numbers 0 to 24 of bank 0 keep their number.
struct KnownWave {
    int from;
    int to;
};
constexpr KnownWave kKnownWaves[] = {{25, 142}, {31, 54}, {50, 62}, {87, 1461},
                                     {127, 1752}, {128, 418}, {255, 1476}};

// The same as one entry per bank × 128 + number, -1 where the number stays: looked up once per
// record instead of a search.
constexpr std::array<int, 256> kWaveNumbers = [] {
    std::array<int, 256> table{};
    table.fill(-1);
    for (const KnownWave& wave : kKnownWaves)
        table[size_t(wave.from)] = wave.to;
    return table;
}();

int type(const uchar* slot)
{
    return slot[0] * 256 + slot[1];
}

bool isType(const uchar* slot, int high, int low)
{
    return slot[0] == high && slot[1] == low;
}

void setType(uchar* slot, int high, int low)
{
    slot[0] = uchar(high);
    slot[1] = uchar(low);
}

// The wave of the common block: source (bank, number) becomes 0 and a 14-bit wave number.
void waveOfCommon(const uchar* source, uchar* target)
{
    const int bank = source[19];
    int number = source[20];
    target[19] = 0;
    if (bank == 2) {
        target[20] = number >= 128 ? 65 : 64;
        target[21] = uchar(number >= 128 ? number - 128 : number);
        return;
    }
    // A wave this editor has no number for, or a bank above 2, keeps its bank and number bytes.
    target[20] = uchar(bank);
    target[21] = uchar(number);
    if (bank > 1 || number > 127)
        return;
    const int wave = kWaveNumbers[size_t(bank * 128 + number)];
    if (wave >= 0) {
        target[20] = uchar(wave >> 7);
        target[21] = uchar(wave & 127);
    }
}

// An element's and a drum key's offset byte of the older scale.
uchar doubledOffset(uchar old)
{
    return uchar((2 * old + 8) & 0xFF);
}

// The controller destination of a "vcu" control group; values beyond the older list stay.
constexpr uchar destination(uchar old)
{
    if (old <= 13)
        return old;
    if (old <= 32)
        return uchar(old + 6);
    if (old <= 61)
        return uchar(old + 7);
    if (old == 62)
        return 39;
    if (old == 63)
        return 0;
    return old;
}

// The same for every byte, looked up once per control group.
constexpr std::array<uchar, 256> kDestinations = [] {
    std::array<uchar, 256> table{};
    for (int old = 0; old < 256; ++old)
        table[size_t(old)] = destination(uchar(old));
    return table;
}();

// The first parameter of the slot-4 type (14, 80) counts its choices the other way round.
void slot4Choice(uchar* slot)
{
    if (!isType(slot, 14, 80))
        return;
    constexpr uchar kChoices[] = {11, 8, 5};
    if (slot[3] < 3)
        slot[3] = kChoices[slot[3]];
}

// An element of a normal voice (target 159 bytes). "vcu" elements lack eight bytes of the
// current element; they get their defaults.
template <Format format>
void convertElement(const uchar* source, uchar* target, int number)
{
    if constexpr (format == Format::V) {
        std::memcpy(target, source, 155);
        if (target[38] == 0)
            target[38] = 127;
    } else {
        // Runs that keep their shift are copied at once, the bytes between them set after.
        std::memcpy(target, source, 28);
        target[2] = uchar(number);
        target[18] = 0;
        target[28] = 11;
        std::memcpy(target + 29, source + 28, 59);
        target[38] = 127;
        target[88] = 64;
        std::memcpy(target + 89, source + 87, 65);
        target[94] = doubledOffset(source[92]);
        target[154] = source[147];
    }
    target[155] = 0;
    std::memset(target + 156, 127, 3);
}

// A drum key (50 bytes at the same offsets in both formats, copied already): the alternate-group
// pair at 8, 9.
template <Format format>
void convertKey(uchar* key)
{
    if constexpr (format == Format::U) {
        if (key[9] == 0)
            key[8] = 0;
        else if (key[9] != 8)
            --key[9];
        key[38] = doubledOffset(key[38]);
    }
    if (key[8] == 0 && key[9] == 0) {
        key[8] = 63;
        key[9] = 16;
    }
}

template <Format format>
void convertElementsOf(const uchar* source, uchar* target)
{
    constexpr int kSourceElement = format == Format::U ? 152 : 155;
    for (int e = 0; e < 4; ++e, source += kSourceElement, target += 159)
        convertElement<format>(source, target, e);
}

template <Format format>
void convertKeysOf(const uchar* source, uchar* key)
{
    std::memcpy(key, source, 73 * 50);
    for (int j = 0; j < 73; ++j, key += 50)
        convertKey<format>(key);
}

} // namespace

void convertCommon(const uchar* source, uchar* target)
{
    std::memcpy(target, source, 19);
    waveOfCommon(source, target);
    std::memcpy(target + 22, source + 21, 9);
    target[31] = 0;
    target[32] = 2;
    target[33] = 0;
    std::memcpy(target + 34, source + 30, 4);
    target[38] = 1;
    target[39] = 0;
    std::memcpy(target + 40, source + 34, 2);
    std::memset(target + 42, 127, 10);
    std::memcpy(target + 52, source + 36, 30);
}

// Slot 2 types of the older chorus kinds become the current ones, their parameters re-ordered.
// Parameters are numbered 1 to 16, two bytes each after the type; every move reads the values
// from before the rule.
void convertChorus(uchar* slot)
{
    const bool first = isType(slot, 2, 64);
    if (!first && !isType(slot, 2, 72))
        return;
    uchar old[17][2];
    for (int i = 1; i <= 16; ++i) {
        old[i][0] = slot[2 * i];
        old[i][1] = slot[2 * i + 1];
    }
    auto set = [slot](int i, const uchar* value) {
        slot[2 * i] = value[0];
        slot[2 * i + 1] = value[1];
    };
    constexpr uchar zero[2] = {0, 0};
    constexpr uchar one[2] = {1, 1};
    for (int i = 0; i < 4; ++i)
        set(13 + i, old[6 + i]);
    for (int i : {8, 9, 11, 12})
        set(i, zero);
    if (first) {
        setType(slot, 2, 16);
        set(5, old[3]);
        set(6, old[4]);
        for (int i : {2, 3, 4})
            set(i, old[1]);
        set(7, zero);
    } else {
        setType(slot, 2, 32);
        set(5, old[4]);
        set(2, old[3]);
        set(4, old[3]);
        set(3, old[1]);
        set(6, one);
        set(7, one);
    }
}

// Slot 3 and 4 types that changed their number between the generations.
void convertVSlot(uchar* slot, int number)
{
    if (isType(slot, 10, 8))
        setType(slot, 10, 0);
    else if (isType(slot, 15, 24))
        setType(slot, 15, 16);
    if (number == 4)
        slot4Choice(slot);
}

// A "vcu" effect slot: the type and 10 parameters (slot 4: 16) into a slot of 16 parameters. The
// older editor's tables of parameter defaults and orders per effect kind are not known here, so a
// kept type keeps its parameters in their order and the further ones are 0.
template <int number, int count>
void convertUSlot(const uchar* source, uchar* slot, RecordKind kind)
{
    std::memcpy(slot, source, count);
    std::memset(slot + count, 0, kSlotTarget - count);
    if constexpr (number == 2) {
        if (isType(slot, 2, 16))
            setType(slot, 2, 24);
    } else if constexpr (number == 3) {
        if (isType(slot, 10, 0))
            setType(slot, 10, 8);
        else if (isType(slot, 15, 16))
            setType(slot, 15, 24);
    } else if constexpr (number == 4) {
        slot4Choice(slot);
    }
    if (!isKnownEffectType(type(slot)))
        std::memset(slot, 0, kSlotTarget);
    if (number == 3 || (number == 4 && kind != RecordKind::Board)) {
        if (isType(slot, 10, 8))
            setType(slot, 10, 0);
        else if (isType(slot, 15, 24))
            setType(slot, 15, 16);
    }
}

// The slots of the "vcu" records: 1 to 3 of 22 bytes, 4 of 34.
template void convertUSlot<1, 22>(const uchar*, uchar*, RecordKind);
template void convertUSlot<2, 22>(const uchar*, uchar*, RecordKind);
template void convertUSlot<3, 22>(const uchar*, uchar*, RecordKind);
template void convertUSlot<4, 34>(const uchar*, uchar*, RecordKind);

bool accepts(int size, std::span<const uchar> header, const uchar* src, int srcLen, const uchar* dst,
             int dstLen)
{
    return src && dst && srcLen == size && dstLen == kTargetSize && std::equal(header.begin(), header.end(), src);
}

void convertElements(Format format, const uchar* source, uchar* target)
{
    if (format == Format::U)
        convertElementsOf<Format::U>(source, target);
    else
        convertElementsOf<Format::V>(source, target);
}

void convertKeys(Format format, const uchar* source, uchar* target)
{
    if (format == Format::U)
        convertKeysOf<Format::U>(source, target);
    else
        convertKeysOf<Format::V>(source, target);
}

void convertUControl(uchar* group, RecordKind kind)
{
    if (kind == RecordKind::Board) {
        if (group[0] == 4)
            group[0] = 12;
        else if (group[0] == 6)
            group[0] = 4;
    }
    group[2] = kDestinations[group[2]];
}

} // namespace oldervoices
