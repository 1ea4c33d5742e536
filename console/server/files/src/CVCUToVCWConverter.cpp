/*
 * Converts a 284544-byte voice library into the next generation's image, in one pass each for
 * normal, drum and board records. accepts checks the pointers, both lengths and the 128-byte
 * header first, so a refusal writes nothing. The passes differ only in the layouts and segment
 * tables given to convertRecords as template arguments.
 */
#include "files/CVCUToVCWConverter.h"

#include "ConverterBytes.h"
#include "OlderVoiceRules.h"

#include <array>
#include <cstring>

using namespace oldervoices;

namespace {

using K = SegmentKind;

// Effect slots 1 to 3 carry the type and 10 parameters, slot 4 the type and 16.
constexpr Segment kNormalPart[] = {
    {82, 66, 15, K::Copy},
    {97, 70, 1, K::Copy},       {98, 0, 1, K::Fill, 0},   {99, 81, 4, K::Copy},
    {103, 85, 22, K::Slot, 1},  {137, 107, 2, K::Copy},   {139, 109, 22, K::Slot, 2},
    {173, 131, 3, K::Copy},     {176, 134, 22, K::Slot, 3}, {210, 156, 34, K::Slot, 4},
    {244, 190, 6, K::Controls}, {274, 220, 37, K::Copy},  {311, 0, 1, K::Fill, 0},
};
// Slots 1 to 3 grow from 22 to 34 bytes: slot 1 ends at target 94 + 34 = 128 and source 78 + 22 =
// 100, where the next copy starts.
constexpr Segment kDrumPart[] = {
    {82, 66, 12, K::Copy},      {94, 78, 22, K::Slot, 1},   {128, 100, 2, K::Copy},
    {130, 102, 22, K::Slot, 2}, {164, 124, 3, K::Copy},     {167, 127, 22, K::Slot, 3},
    {201, 149, 34, K::Slot, 4}, {235, 183, 6, K::Controls},
};
constexpr Segment kBoardPart[] = {
    {82, 66, 13, K::Copy},      {95, 79, 22, K::Slot, 1},   {129, 101, 2, K::Copy},
    {131, 103, 22, K::Slot, 2}, {165, 125, 3, K::Copy},     {168, 128, 22, K::Slot, 3},
    {202, 150, 34, K::Slot, 4}, {236, 184, 2, K::Controls}, {246, 194, 103, K::Copy},
};
// The normal records end at 26400 + 128 × 880 = 139040, before the drum records start. 257 is
// where the last copy of the table ends, 220 + 37.
constexpr RecordLayout kNormalRecords{RecordKind::Normal, 26400, 880, 128, 257};
constexpr RecordLayout kDrumRecords{RecordKind::Drum, 139584, 5024, 16, 213};
constexpr RecordLayout kBoardRecords{RecordKind::Board, 226144, 304, 192};

// The editor's text padded to 32 bytes, 16 bytes 0xFF, "ZBKF", 76 bytes 0xFF.
std::array<uchar, 128> makeHeader()
{
    std::array<uchar, 128> header;
    header.fill(0xFF);
    std::memset(header.data(), ' ', 32);
    const char text[] = "Z4417 TMB EDITORVer 01.00";
    // The terminating zero is left out, as it would replace the first of the seven spaces after
    // the 25 characters.
    std::memcpy(header.data(), text, sizeof text - 1);
    std::memcpy(header.data() + 48, "ZBKF", 4);
    return header;
}

const std::array<uchar, 128> kHeader = makeHeader();

} // namespace

bool CVCUToVCWConverter::convert(const uchar* src, int srcLen, uchar* dst, int dstLen)
{
    if (!accepts(284544, kHeader, src, srcLen, dst, dstLen))
        return false;
    convertRecords<Format::U, kNormalRecords, kNormalPart>(src, dst);
    convertRecords<Format::U, kDrumRecords, kDrumPart>(src, dst);
    convertRecords<Format::U, kBoardRecords, kBoardPart>(src, dst);
    return true;
}

int CVCUToVCWConverter::countForType(int type) const
{
    return converterbytes::countOfType({128, 0, 16, 64, 64, 64}, type);
}
