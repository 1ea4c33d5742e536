/*
 * Converts a 409088-byte voice library into the next generation's image through the shared rules,
 * with tables for a source whose effect slots already have their full 34 bytes. accepts must pass
 * before the three convertRecords passes, which write the target.
 */
#include "files/CVCVToVCWConverter.h"

#include "ConverterBytes.h"
#include "OlderVoiceRules.h"

using namespace oldervoices;

namespace {

using K = SegmentKind;

// Effect slots already carry the type and 16 parameters.
constexpr Segment kNormalPart[] = {
    {82, 66, 15, K::Copy},
    {97, 70, 1, K::Copy},       {98, 0, 1, K::Fill, 0},     {99, 81, 4, K::Copy},
    {103, 85, 34, K::Slot, 1},  {137, 119, 2, K::Copy},     {139, 121, 34, K::Slot, 2},
    {173, 155, 3, K::Copy},     {176, 158, 34, K::Slot, 3}, {210, 192, 34, K::Slot, 4},
    {244, 226, 6, K::Controls}, {274, 256, 37, K::Copy},    {311, 293, 1, K::Copy},
};
constexpr Segment kDrumPart[] = {
    {82, 66, 12, K::Copy},      {94, 78, 34, K::Slot, 1},   {128, 112, 2, K::Copy},
    {130, 114, 34, K::Slot, 2}, {164, 148, 3, K::Copy},     {167, 151, 34, K::Slot, 3},
    {201, 185, 34, K::Slot, 4}, {235, 219, 6, K::Controls},
};
// The two control groups end at source 220 + 10 = 230, but the last copy starts at 234: this table
// passes over four source bytes.
constexpr Segment kBoardPart[] = {
    {82, 66, 13, K::Copy},      {95, 79, 34, K::Slot, 1},   {129, 113, 2, K::Copy},
    {131, 115, 34, K::Slot, 2}, {165, 149, 3, K::Copy},     {168, 152, 34, K::Slot, 3},
    {202, 186, 34, K::Slot, 4}, {236, 220, 2, K::Controls}, {246, 234, 103, K::Copy},
};
// The three blocks adjoin: 5632 + 256 × 918 = 240640, and 240640 + 32 × 3903 = 365536. A changed
// size or count would shift the blocks against each other.
constexpr RecordLayout kNormalRecords{RecordKind::Normal, 5632, 918, 256, 298};
constexpr RecordLayout kDrumRecords{RecordKind::Drum, 240640, 3903, 32, 253};
constexpr RecordLayout kBoardRecords{RecordKind::Board, 365536, 337, 128};

// "Z5539 TMB V1.00" and its terminating zero.
constexpr uchar kHeader[16] = {'Z', '5', '5', '3', '9', ' ', 'T', 'M', 'B', ' ', 'V', '1', '.', '0', '0', 0};

} // namespace

bool CVCVToVCWConverter::convert(const uchar* src, int srcLen, uchar* dst, int dstLen)
{
    if (!accepts(409088, kHeader, src, srcLen, dst, dstLen))
        return false;
    convertRecords<Format::V, kNormalRecords, kNormalPart>(src, dst);
    convertRecords<Format::V, kDrumRecords, kDrumPart>(src, dst);
    convertRecords<Format::V, kBoardRecords, kBoardPart>(src, dst);
    return true;
}

int CVCVToVCWConverter::countForType(int type) const
{
    // The sums match the layouts above: 128 + 128 normal, 32 drum and 64 + 64 board records.
    return converterbytes::countOfType({128, 128, 32, 64, 64, 0}, type);
}
