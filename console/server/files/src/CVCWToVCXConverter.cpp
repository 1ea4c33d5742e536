#include "files/CVCWToVCXConverter.h"

#include "ConverterBytes.h"

#include <array>
#include <cstring>
#include <vector>

using namespace converterbytes;

namespace {

// One record kind: the source records are copied with four bytes 0, 0, 64, 64 inserted after
// their first `head` bytes (the new voice bytes of this generation), then `tail` more bytes.
struct RecordRun {
    int directory;   // target of the first 14-byte directory record
    int target;      // target of the first voice record
    int source;      // source of the first record
    int count;
    int sourceSize;
    int head;
    int tail;
    constexpr int targetSize() const { return head + 4 + tail; }
};

// Normal voices of banks 0 and 1, drum voices, the 64-voice banks 4 and 5. Bank 2 of the target
// has no source and stays zero.
constexpr RecordRun kNormalRun{128, 8192, 39712, 256, 960, 312, 636};
constexpr RecordRun kDrumRun{5504, 373760, 286528, 32, 5072, 265, 3869};
constexpr RecordRun kBoardRun{5952, 506176, 455008, 128, 352, 246, 103};
constexpr int kDirectoryRecord = 14;
constexpr uchar kInserted[4] = {0, 0, 64, 64};

// Elements of a normal voice whose wave bank 1 no longer exists: bank and wave number cleared.
void fixElements(uchar* record)
{
    uchar* element = record + 316;
    for (int e = 0; e < 4; ++e, element += 159) {
        if (element[1] == 1)
            element[1] = element[3] = element[4] = 0;
    }
}

// Drum keys: wave bank 2 cleared with its wave number; the old "no alternate group" pair 63, 16
// is now 0, 0.
void fixKeys(uchar* record)
{
    uchar* key = record + 269;
    for (int k = 0; k < 73; ++k, key += 50) {
        if (key[1] == 2)
            key[1] = key[6] = key[7] = 0;
        if ((key[8] << 8 | key[9]) == (63 << 8 | 16))
            key[8] = key[9] = 0;
    }
}

// The records of one run, their layout a constant: every offset inside a record is fixed at
// compile time, and the records are walked by their sizes, so a record costs no offset
// arithmetic (each one checked by the sanitizers of a fuzz build) beyond its copies and fix-ups.
template <RecordRun run, void (*fix)(uchar*)>
void convertRecords(const uchar* src, uchar* dst)
{
    const uchar* from = src + run.source;
    uchar* record = dst + run.target;
    uchar* directory = dst + run.directory;
    for (int k = 0; k < run.count;
         ++k, from += run.sourceSize, record += run.targetSize(), directory += kDirectoryRecord) {
        std::memcpy(directory, from, kDirectoryRecord);
        std::memcpy(record, from, run.head);
        std::memcpy(record + run.head, kInserted, sizeof kInserted);
        std::memcpy(record + run.head + 4, from + run.head, run.tail);
        clampArpeggioTypes(record, 20, 42);
        if constexpr (fix != nullptr)
            fix(record);
    }
}

// What the runs write (their directory records and voice records), in the target's order; the
// bytes between are zero. Zeroing only those spares a write of the four fifths that the runs
// write over anyway.
struct Written {
    int from;
    int to;
};
constexpr Written directories(const RecordRun& run)
{
    return {run.directory, run.directory + kDirectoryRecord * run.count};
}
constexpr Written records(const RecordRun& run)
{
    return {run.target, run.target + run.targetSize() * run.count};
}
constexpr std::array<Written, 6> kWritten{directories(kNormalRun), directories(kDrumRun),
                                          directories(kBoardRun),  records(kNormalRun),
                                          records(kDrumRun),       records(kBoardRun)};
constexpr bool writtenApartInOrder()
{
    for (size_t i = 1; i < kWritten.size(); ++i) {
        if (kWritten[i].from < kWritten[i - 1].to)
            return false;
    }
    return kWritten.front().from >= 0 && kWritten.back().to <= CVCWToVCXConverter::kTargetSize;
}
static_assert(writtenApartInOrder(), "the runs write apart, in order, inside the target");

void zeroUnwritten(uchar* dst)
{
    int at = 0;
    for (const Written& written : kWritten) {
        std::memset(dst + at, 0, size_t(written.from - at));
        at = written.to;
    }
    std::memset(dst + at, 0, size_t(CVCWToVCXConverter::kTargetSize - at));
}

void convertLibrary(const uchar* src, uchar* dst)
{
    zeroUnwritten(dst);
    convertRecords<kNormalRun, fixElements>(src, dst);
    convertRecords<kDrumRun, fixKeys>(src, dst);
    convertRecords<kBoardRun, nullptr>(src, dst);
}

// The previous generation's image of a source another converter turns into one. The older
// converters write only their records, so the image must start all zero; the area is kept per
// thread and zeroed again after each use, so the many sources that no converter accepts cost
// neither an allocation of half a megabyte nor its zeroing. No converter that writes it calls
// back into this one: their targets are of the previous generation's size, which this one refuses.
std::vector<uchar>& previousGeneration()
{
    thread_local std::vector<uchar> image(size_t(CVCWToVCXConverter::kSourceSize), 0);
    return image;
}

} // namespace

bool CVCWToVCXConverter::convert(const uchar* src, int srcLen, uchar* dst, int dstLen)
{
    if (!src || !dst || dstLen != kTargetSize)
        return false;
    if (srcLen == kSourceSize) {
        convertLibrary(src, dst);
        return true;
    }
    std::vector<uchar>& previous = previousGeneration();
    // A refusal leaves the area as it was: all zero.
    if (!convertWithAny(src, srcLen, previous.data(), kSourceSize, nullptr))
        return false;
    convertLibrary(previous.data(), dst);
    std::memset(previous.data(), 0, previous.size());
    return true;
}

int CVCWToVCXConverter::voicesOfType(int type)
{
    return countOfType({128, 128, 0, 32, 64, 64}, type);
}

int CVCWToVCXConverter::countForType(int type) const
{
    return voicesOfType(type);
}
