// The converters of older files, each on a synthetic source laid out as its format's table gives.

#include "files/CCalyxFileConverter.h"
#include "files/CPRWToPRXConverter.h"
#include "files/CVCUToVCWConverter.h"
#include "files/CVCVToVCWConverter.h"
#include "files/CVCWToVCXConverter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uchar>;

// The previous voice library, the current one and the current document. The document is the
// current library followed by 2052 bytes.
constexpr int kVcw = 522624;
constexpr int kVcx = 551424;
constexpr int kPrx = 553476;

// Bytes 3 to 12: no 14-bit pair reaches an obsolete arpeggio type and no wave bank or
// alternate-group value that a fix-up looks for appears by chance.
Bytes pattern(int size)
{
    Bytes bytes(size_t(size), 0);
    for (int i = 0; i < size; ++i)
        bytes[size_t(i)] = uchar(3 + (i * 7 + i / 97) % 10);
    return bytes;
}

Bytes range(const Bytes& bytes, int from, int count)
{
    // The range must lie inside bytes, so the tests check a result's size before they take ranges
    // from it.
    return Bytes(bytes.begin() + from, bytes.begin() + from + count);
}

Bytes convertAny(const Bytes& src, int dstLen, CCalyxFileConverter** used = nullptr)
{
    CCalyxFileConverter::registerAll();
    // The 0xEE fill makes bytes that a conversion leaves unwritten stand out. A refusal comes back
    // as an empty vector, so callers can tell it by the size.
    Bytes dst(size_t(dstLen), 0xEE);
    if (!CCalyxFileConverter::convertWithAny(src.data(), int(src.size()), dst.data(), dstLen, used))
        return {};
    return dst;
}

Bytes vcuSource()
{
    Bytes src = pattern(284544);
    std::memset(src.data(), ' ', 32);
    // The text is 25 characters without its ending zero, so blanks fill the rest of the first 32
    // bytes.
    std::memcpy(src.data(), "Z4417 TMB EDITORVer 01.00", 25);
    std::memset(src.data() + 32, 0xFF, 96);
    std::memcpy(src.data() + 48, "ZBKF", 4);
    return src;
}

Bytes vcvSource()
{
    Bytes src = pattern(409088);
    // 16 bytes take in the text's ending zero at byte 15, which belongs to the header: the header
    // test changes just that byte.
    std::memcpy(src.data(), "Z5539 TMB V1.00", 16);
    return src;
}

bool allZero(const Bytes& bytes, int from, int to)
{
    // Both ends are included, unlike range, which takes a count.
    for (int i = from; i <= to; ++i) {
        if (bytes[size_t(i)] != 0)
            return false;
    }
    return true;
}

TEST(Converters, EveryConverterRefusesSizesOtherThanItsOwn)
{
    CCalyxFileConverter::registerAll();
    struct Case {
        int src;
        int dst;
    };
    for (const Case& c : {Case{524673, kPrx}, Case{524671, kPrx}, Case{524676, kPrx - 1}, Case{kVcw - 1, kVcx},
                          Case{kVcw + 1, kVcx}, Case{kVcw, kVcx + 1}, Case{284543, kVcw}, Case{409089, kVcw},
                          Case{284544, kVcw + 1}, Case{0, kVcx}, Case{553476, kVcx}}) {
        // 284544 is an older format's exact size, so this row gets a valid header and the target,
        // one byte too long, is what has to refuse it.
        const Bytes src = c.src == 284544 ? vcuSource() : pattern(c.src);
        Bytes dst(size_t(c.dst), 0xEE);
        // Starts as a non-null address that is never followed, so the null afterwards proves that
        // a refusal resets it.
        CCalyxFileConverter* used = reinterpret_cast<CCalyxFileConverter*>(&dst);
        EXPECT_FALSE(CCalyxFileConverter::convertWithAny(src.data(), c.src, dst.data(), c.dst, &used))
            << c.src << " -> " << c.dst;
        EXPECT_EQ(used, nullptr);
        EXPECT_EQ(dst, Bytes(size_t(c.dst), 0xEE)) << "a refusal writes nothing";
    }
}

TEST(Converters, VoicesPerBankType)
{
    CVCUToVCWConverter u;
    CVCVToVCWConverter v;
    CVCWToVCXConverter w;
    CPRWToPRXConverter p;
    // Rows follow the converters array below, columns are bank types 0 to 6. The last two rows
    // agree because a document embeds the voice library of its generation.
    const int expected[4][7] = {{128, 0, 16, 64, 64, 64, 0}, {128, 128, 32, 64, 64, 0, 0},
                                {128, 128, 0, 32, 64, 64, 0}, {128, 128, 0, 32, 64, 64, 0}};
    const CCalyxFileConverter* converters[4] = {&u, &v, &w, &p};
    for (int c = 0; c < 4; ++c) {
        for (int type = 0; type < 7; ++type)
            EXPECT_EQ(converters[c]->countForType(type), expected[c][type]) << c << " type " << type;
        EXPECT_EQ(converters[c]->countForType(-1), 0);
    }
}

TEST(Converters, PreviousVoiceLibraryIsReLaidRecordByRecord)
{
    Bytes src = pattern(kVcw);
    // Normal voice 0: obsolete arpeggio type (14, 0 = 1792) and sub-type; voice 1 at the last type
    // (13, 122 = 1786); element 2 of voice 0 on wave bank 1; drum key 5 of kit 0 on bank 2 with the
    // old "no group" pair.
    src[39712 + 20] = 14;
    src[39712 + 21] = 0;
    src[39712 + 44] = 14;
    src[39712 + 45] = 1;
    src[39712 + 960 + 20] = 13;
    src[39712 + 960 + 21] = 122;
    // Elements are 159 bytes from byte 312 of a normal voice, drum keys 50 bytes from byte 265 of
    // a kit.
    src[39712 + 312 + 2 * 159 + 1] = 1;
    src[286528 + 265 + 5 * 50 + 1] = 2;
    src[286528 + 265 + 5 * 50 + 8] = 63;
    src[286528 + 265 + 5 * 50 + 9] = 16;
    CCalyxFileConverter* used = nullptr;
    const Bytes dst = convertAny(src, kVcx, &used);
    ASSERT_EQ(dst.size(), size_t(kVcx));
    EXPECT_NE(dynamic_cast<CVCWToVCXConverter*>(used), nullptr) << "any source of this size is taken";

    EXPECT_TRUE(allZero(dst, 0, 127));
    EXPECT_TRUE(allZero(dst, 3712, 5503)) << "bank 2 has no source";
    EXPECT_TRUE(allZero(dst, 251904, 373759));
    EXPECT_TRUE(allZero(dst, 7744, 8191));
    EXPECT_TRUE(allZero(dst, 551360, kVcx - 1));
    struct Run {
        int directory, target, source, count, sourceSize, targetSize, head;
    };
    // The target runs fit the gaps checked above: 128 + 14 × 256 = 3712 ends the normal directory,
    // and 8192 + 952 × 256 = 251904 ends the normal data.
    for (const Run& r : {Run{128, 8192, 39712, 256, 960, 952, 312}, Run{5504, 373760, 286528, 32, 5072, 4138, 265},
                         Run{5952, 506176, 455008, 128, 352, 353, 246}}) {
        // Record 0 of the normal and drum runs holds values that get converted, so plain copying
        // is checked on record 1 and the last one.
        for (int k : {1, r.count - 1}) {
            const int from = r.source + r.sourceSize * k;
            const int to = r.target + r.targetSize * k;
            EXPECT_EQ(range(dst, r.directory + 14 * k, 14), range(src, from, 14)) << r.target << " record " << k;
            EXPECT_EQ(range(dst, to, r.head), range(src, from, r.head));
            // Four new bytes go in behind the head, so everything after it moves by 4. The target
            // size bounds the rest: a normal voice keeps 952 - 312 - 4 = 636 bytes, its 4 elements
            // of 159, and the source's last 12 bytes are dropped.
            EXPECT_EQ(range(dst, to + r.head, 4), (Bytes{0, 0, 64, 64}));
            EXPECT_EQ(range(dst, to + r.head + 4, r.targetSize - r.head - 4),
                      range(src, from + r.head, r.targetSize - r.head - 4));
        }
    }
    // An obsolete type becomes 0, 0 and an obsolete sub-type 127, 127, while 13 × 128 + 122 = 1786
    // is still valid and stays.
    EXPECT_EQ(range(dst, 8192 + 20, 2), (Bytes{0, 0}));
    EXPECT_EQ(range(dst, 8192 + 44, 2), (Bytes{127, 127}));
    EXPECT_EQ(range(dst, 8192 + 952 + 20, 2), (Bytes{13, 122}));
    // 316 is the source's 312 plus the 4 inserted bytes. An element on wave bank 1 goes to bank 0
    // with a zeroed wave number, and its byte 2 is kept.
    const int element = 8192 + 316 + 2 * 159;
    EXPECT_EQ(dst[size_t(element + 1)], 0);
    EXPECT_EQ(range(dst, element + 3, 2), (Bytes{0, 0}));
    EXPECT_EQ(dst[size_t(element + 2)], src[size_t(39712 + 312 + 2 * 159 + 2)]);
    // 269 is 265 plus the 4 inserted bytes. The old pair 63, 16 at bytes 8 and 9 becomes 0, 0.
    const int key = 373760 + 269 + 5 * 50;
    EXPECT_EQ(dst[size_t(key + 1)], 0);
    EXPECT_EQ(range(dst, key + 6, 4), (Bytes{0, 0, 0, 0}));
}

TEST(Converters, PreviousDocumentKeepsTheMultiBlocksThatStillExist)
{
    // These sizes leave 2048, 2052 and 2126 bytes behind the library. The blocks checked below end
    // at 877 + 988 = 1865, so every size must give the same document part.
    for (int size : {524672, 524676, 524750}) {
        Bytes src = pattern(size);
        const int doc = kVcw;
        src[size_t(doc + 532)] = 20; // arpeggio type 20 × 128 + ...: obsolete
        src[size_t(doc + 556)] = 14;
        src[size_t(doc + 557)] = 0;
        src[size_t(doc + 608)] = 0x7F;
        const Bytes dst = convertAny(src, kPrx);
        ASSERT_EQ(dst.size(), size_t(kPrx)) << size;
        EXPECT_EQ(range(dst, 0, kVcx), convertAny(range(src, 0, kVcw), kVcx)) << "the embedded library";
        const int target = kVcx;
        EXPECT_TRUE(allZero(dst, target, target + 511));
        EXPECT_EQ(range(dst, target + 512, 20), range(src, doc + 512, 20));
        EXPECT_EQ(range(dst, target + 534, 20), range(src, doc + 534, 20));
        EXPECT_EQ(range(dst, target + 532, 2), (Bytes{0, 0}));
        EXPECT_EQ(range(dst, target + 556, 2), (Bytes{127, 127}));
        // 0x7F at byte 608 is out of range for the current generation's document and comes out as
        // 0x74.
        EXPECT_EQ(dst[size_t(target + 608)], 0x74);
        // The two kept blocks join in the target, 686 + 55 = 741, while in the source the 68 bytes
        // from 809 to 876 lie between them and are dropped.
        EXPECT_EQ(range(dst, target + 686, 55), range(src, doc + 754, 55));
        EXPECT_EQ(range(dst, target + 741, 988), range(src, doc + 877, 988));
        EXPECT_TRUE(allZero(dst, target + 1729, kPrx - 1));
    }
}

// Offsets of the first normal, drum and 64-voice records of each older format.
struct Older {
    // normal, drum and board are offsets in the file, the others offsets inside a record. Element
    // 1 of the first "vcu" voice is thus at 26400 + 257 + 152 = 26809.
    const char* name;
    Bytes (*source)();
    int normal, elements, elementSize, drum, keys, board;
    int slot1, slot2, controls;
};
const Older kU{"vcu", vcuSource, 26400, 257, 152, 139584, 213, 226144, 85, 109, 190};
const Older kV{"vcv", vcvSource, 5632, 298, 155, 240640, 253, 365536, 85, 121, 226};

Bytes convertOlder(const Older& f, const Bytes& src)
{
    // Starts from zeros, so bytes that no record rule writes read as zero in the tests.
    Bytes dst(kVcw, 0);
    CVCUToVCWConverter u;
    CVCVToVCWConverter v;
    // The source function picks the converter, so f must use one of these two functions.
    CCalyxFileConverter& c = f.source == vcuSource ? static_cast<CCalyxFileConverter&>(u) : v;
    if (!c.convert(src.data(), int(src.size()), dst.data(), kVcw))
        return {};
    return dst;
}

TEST(Converters, OlderLibrariesAreRecognisedByTheirHeader)
{
    Bytes u = vcuSource();
    // Breaks the "ZBKF" mark at byte 48, and below the ending zero of the other format's text,
    // with the sizes left right: the header alone must cause the refusal.
    u[48] = 'Y';
    Bytes v = vcvSource();
    v[15] = '!';
    EXPECT_TRUE(convertOlder(kU, u).empty());
    EXPECT_TRUE(convertOlder(kV, v).empty());
    EXPECT_TRUE(convertAny(u, kVcx).empty());
    EXPECT_TRUE(convertAny(v, kVcx).empty());
    CCalyxFileConverter* used = nullptr;
    EXPECT_EQ(convertAny(vcuSource(), kVcx, &used).size(), size_t(kVcx));
    EXPECT_NE(dynamic_cast<CVCWToVCXConverter*>(used), nullptr) << "the chain reports its last converter";
    EXPECT_EQ(convertAny(vcvSource(), kVcx).size(), size_t(kVcx));
}

// The chain keeps its previous-generation image across conversions; the two older formats fill
// different records of it (one has twice the normal voices of the other), so anything a
// conversion left there shows in the next one.
TEST(Converters, OlderLibrariesConvertAlikeWhicheverCameBefore)
{
    // The expected images come from two separate steps, the first into a buffer of its own, so
    // they do not depend on what the chain kept from an older source.
    const Bytes u = convertAny(convertOlder(kU, vcuSource()), kVcx);
    const Bytes v = convertAny(convertOlder(kV, vcvSource()), kVcx);
    ASSERT_EQ(u.size(), size_t(kVcx));
    ASSERT_NE(u, v);
    // This order covers a change of format both ways and the same format twice in a row. The
    // refused source in each round also comes before the next conversion.
    for (const Older* f : {&kV, &kU, &kU, &kV}) {
        EXPECT_EQ(convertAny(f->source(), kVcx), f == &kU ? u : v) << f->name;
        Bytes broken = f->source();
        broken[3] = '?';
        EXPECT_TRUE(convertAny(broken, kVcx).empty()) << f->name;
    }
}

TEST(Converters, OlderCommonBlockAndNameRecord)
{
    for (const Older* f : {&kU, &kV}) {
        Bytes src = f->source();
        struct Wave {
            int voice;
            uchar bank, number;
            Bytes expected;
        };
        // The new number is a 14-bit pair behind a zero bank byte. Bank 2 counts from 8192: 8192 +
        // 130 = 8322 = 65 × 128 + 2. Bank 1 counts from 128: number 3 gives 131, the pair 1, 3.
        // Voices 1, 3 and 4 hold numbers with a replacement of their own; by the plain rule bank
        // 1, number 127 would give 255, not 11 × 128 + 68 = 1476.
        const Wave waves[] = {{0, 2, 130, {0, 65, 2}}, {1, 0, 25, {0, 1, 14}}, {2, 2, 5, {0, 64, 5}},
                              {3, 1, 127, {0, 11, 68}}, {4, 0, 127, {0, 13, 88}},
                              {5, 0, 7, {0, 0, 7}}, {6, 1, 3, {0, 1, 3}}};
        const int record = f == &kU ? 880 : 918;
        for (const Wave& w : waves) {
            src[size_t(f->normal + record * w.voice + 19)] = w.bank;
            src[size_t(f->normal + record * w.voice + 20)] = w.number;
        }
        const Bytes dst = convertOlder(*f, src);
        ASSERT_EQ(dst.size(), size_t(kVcw)) << f->name;
        for (const Wave& w : waves)
            EXPECT_EQ(range(dst, 39712 + 960 * w.voice + 19, 3), w.expected) << f->name << " voice " << w.voice;
        const int s = f->normal;
        const int t = 39712;
        EXPECT_EQ(range(dst, t, 19), range(src, s, 19));
        // The wave number takes one byte more in the target, so source byte 21 lands on 22.
        EXPECT_EQ(range(dst, t + 22, 9), range(src, s + 21, 9));
        // These target bytes get fixed values. With the new fields in between, the shift has grown
        // to 16 by target byte 52, which comes from source byte 36, and byte 86 still comes from
        // 70.
        EXPECT_EQ(range(dst, t + 31, 3), (Bytes{0, 2, 0}));
        EXPECT_EQ(range(dst, t + 38, 2), (Bytes{1, 0}));
        EXPECT_EQ(range(dst, t + 42, 10), Bytes(10, 127));
        EXPECT_EQ(range(dst, t + 52, 30), range(src, s + 36, 30));
        EXPECT_EQ(dst[t + 86], src[size_t(s + 70)]);
        EXPECT_EQ(dst[t + 98], 0);
        EXPECT_EQ(range(dst, 608, 10), range(src, s, 10)) << "name record";
        EXPECT_EQ(range(dst, 608 + 10, 4), (Bytes{0, 0, 0, 0}));
        EXPECT_EQ(dst[608 + 14], 0) << "the rest of the name record is not written";
        EXPECT_EQ(range(dst, 9888, 10), range(src, f->board, 10));
        EXPECT_EQ(range(dst, 8832, 10), range(src, f->drum, 10));
    }
}

TEST(Converters, OlderElementsAndDrumKeys)
{
    Bytes src = vcuSource();
    const int element = kU.normal + kU.elements + 152; // element 1 of voice 0
    src[size_t(element + 92)] = 10;
    struct Key {
        uchar b8, b9;
        Bytes expected;
    };
    // A zero b9 gives the pair 63, 16, whether b8 is 0 or 5. A b9 of 9 steps down to 8, while 8
    // stays 8.
    const Key keys[] = {{0, 0, {63, 16}}, {5, 9, {5, 8}}, {5, 8, {5, 8}}, {5, 0, {63, 16}}};
    for (int j = 0; j < 4; ++j) {
        src[size_t(kU.drum + kU.keys + 50 * j + 8)] = keys[j].b8;
        src[size_t(kU.drum + kU.keys + 50 * j + 9)] = keys[j].b9;
    }
    src[size_t(kU.drum + kU.keys + 38)] = 200;
    Bytes dst = convertOlder(kU, src);
    ASSERT_FALSE(dst.empty());
    // Element 1 is used, not 0, so that the written element number differs from zero and the step
    // from 152 to 159 bytes per element is checked.
    const int target = 39712 + 312 + 159;
    EXPECT_EQ(dst[target + 94], 28);
    EXPECT_EQ(dst[target + 2], 1) << "the element number";
    // The element's last four bytes are fixed values; source byte 147, the last one checked here,
    // lands just before them at 154.
    EXPECT_EQ(range(dst, target + 155, 4), (Bytes{0, 127, 127, 127}));
    EXPECT_EQ(dst[target + 154], src[size_t(element + 147)]);
    EXPECT_EQ(range(dst, target + 95, 54), range(src, element + 93, 54));
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(range(dst, 286528 + 265 + 50 * j + 8, 2), keys[j].expected) << "key " << j;
    // The doubled value wraps in a byte: 2 × 200 + 8 = 408, which leaves 152.
    EXPECT_EQ(dst[286528 + 265 + 38], uchar((2 * 200 + 8) % 256));

    Bytes v = vcvSource();
    v[size_t(kV.normal + kV.elements + 38)] = 0;
    v[size_t(kV.drum + kV.keys + 8)] = 0;
    v[size_t(kV.drum + kV.keys + 9)] = 0;
    v[size_t(kV.drum + kV.keys + 50 + 8)] = 5;
    v[size_t(kV.drum + kV.keys + 50 + 9)] = 9;
    dst = convertOlder(kV, v);
    ASSERT_FALSE(dst.empty());
    // A zero at byte 38 becomes 127, while the 38 bytes before it are copied as they are.
    EXPECT_EQ(dst[39712 + 312 + 38], 127);
    EXPECT_EQ(range(dst, 39712 + 312, 38), range(v, kV.normal + kV.elements, 38));
    EXPECT_EQ(range(dst, 286528 + 265 + 8, 2), (Bytes{63, 16}));
    EXPECT_EQ(range(dst, 286528 + 265 + 50 + 8, 2), (Bytes{5, 9})) << "no step down in the newer format";
}

TEST(Converters, OlderEffectSlotsAndControllers)
{
    Bytes src = vcuSource();
    const int s = kU.normal;
    src[size_t(s + kU.slot1)] = 0x7F; // type 0x7F00: not an effect of the current generation
    src[size_t(s + kU.slot1 + 1)] = 0;
    src[size_t(s + kU.slot2)] = 2; // type (2, 64) with parameters 1 to 10
    src[size_t(s + kU.slot2 + 1)] = 64;
    // Parameter i is the pair i, 10 + i, so each target pair tells which source parameter it came
    // from.
    for (int i = 1; i <= 10; ++i) {
        src[size_t(s + kU.slot2 + 2 * i)] = uchar(i);
        src[size_t(s + kU.slot2 + 2 * i + 1)] = uchar(10 + i);
    }
    // Byte 2 of a 5-byte control group is its destination number. The three groups cover 14 to 20,
    // 63 to 0 and 40 to 47.
    src[size_t(s + kU.controls + 2)] = 14;
    src[size_t(s + kU.controls + 5 + 2)] = 63;
    src[size_t(s + kU.controls + 10 + 2)] = 40;
    const Bytes dst = convertOlder(kU, src);
    ASSERT_FALSE(dst.empty());
    const int t = 39712;
    EXPECT_EQ(range(dst, t + 103, 34), Bytes(34, 0)) << "an unknown effect type is cleared";
    const Bytes slot2 = range(dst, t + 139, 34);
    // The type 2, 64 becomes 2, 16 and its parameters move: source 1 fills 1 to 4, source 3 and 4
    // go to 5 and 6, 6 goes to 13, 9 to 16, and 10 stays. Places without a source are cleared.
    EXPECT_EQ(range(slot2, 0, 2), (Bytes{2, 16}));
    auto param = [&](int i) { return range(slot2, 2 * i, 2); };
    EXPECT_EQ(param(1), (Bytes{1, 11}));
    for (int i : {2, 3, 4})
        EXPECT_EQ(param(i), (Bytes{1, 11})) << i;
    EXPECT_EQ(param(5), (Bytes{3, 13}));
    EXPECT_EQ(param(6), (Bytes{4, 14}));
    EXPECT_EQ(param(10), (Bytes{10, 20}));
    EXPECT_EQ(param(13), (Bytes{6, 16}));
    EXPECT_EQ(param(16), (Bytes{9, 19}));
    for (int i : {7, 8, 9, 11, 12})
        EXPECT_EQ(param(i), (Bytes{0, 0})) << i;
    EXPECT_EQ(dst[t + 244 + 2], 20);
    EXPECT_EQ(dst[t + 249 + 2], 0);
    EXPECT_EQ(dst[t + 254 + 2], 47);
    EXPECT_EQ(dst[t + 311], 0);

    Bytes v = vcvSource();
    // Slots are 34 bytes, so slot 3 starts at 192 - 34 = 158 in the source. The target keeps them
    // adjacent too, at 176 and 210.
    const int slot4 = kV.normal + 192;
    v[size_t(slot4)] = 14;
    v[size_t(slot4 + 1)] = 80;
    v[size_t(slot4 + 3)] = 1;
    v[size_t(kV.normal + 158)] = 10; // slot 3 of type (10, 8)
    v[size_t(kV.normal + 159)] = 8;
    const Bytes w = convertOlder(kV, v);
    ASSERT_FALSE(w.empty());
    // For type 14, 80 the value 1 in byte 3 becomes 8. Type 10, 8 in slot 3 is renumbered to 10, 0
    // with its other 32 bytes unchanged.
    EXPECT_EQ(w[t + 210 + 3], 8);
    EXPECT_EQ(range(w, t + 176, 2), (Bytes{10, 0}));
    EXPECT_EQ(range(w, t + 178, 32), range(v, kV.normal + 160, 32));
    // Target byte 311 comes from source byte 293 here, whereas a "vcu" voice gets zero there.
    EXPECT_EQ(w[t + 311], v[size_t(kV.normal + 293)]);
}

} // namespace
