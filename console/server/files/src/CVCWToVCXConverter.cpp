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
    int targetSize() const { return head + 4 + tail; }
};

// Normal voices of banks 0 and 1, drum voices, the 64-voice banks 4 and 5. Bank 2 of the target
// has no source and stays zero.
constexpr std::array<RecordRun, 3> kRuns{{
    {128, 8192, 39712, 256, 960, 312, 636},
    {5504, 373760, 286528, 32, 5072, 265, 3869},
    {5952, 506176, 455008, 128, 352, 246, 103},
}};
constexpr int kDirectoryRecord = 14;
constexpr uchar kInserted[4] = {0, 0, 64, 64};

// Elements of a normal voice whose wave bank 1 no longer exists: bank and wave number cleared.
void fixElements(uchar* record)
{
    for (int e = 0; e < 4; ++e) {
        uchar* element = record + 316 + 159 * e;
        if (element[1] == 1)
            element[1] = element[3] = element[4] = 0;
    }
}

// Drum keys: wave bank 2 cleared with its wave number; the old "no alternate group" pair 63, 16
// is now 0, 0.
void fixKeys(uchar* record)
{
    for (int k = 0; k < 73; ++k) {
        uchar* key = record + 269 + 50 * k;
        if (key[1] == 2)
            key[1] = key[6] = key[7] = 0;
        if (key[8] == 63 && key[9] == 16)
            key[8] = key[9] = 0;
    }
}

void convertRecords(const uchar* src, uchar* dst, const RecordRun& run, size_t kind)
{
    for (int k = 0; k < run.count; ++k) {
        const uchar* from = src + run.source + run.sourceSize * k;
        uchar* record = dst + run.target + run.targetSize() * k;
        std::memcpy(dst + run.directory + kDirectoryRecord * k, from, kDirectoryRecord);
        copyRange(record, 0, from, 0, run.head);
        std::memcpy(record + run.head, kInserted, sizeof kInserted);
        copyRange(record, run.head + 4, from, run.head, run.tail);
        clampArpeggioTypes(record, 20, 42);
        if (kind == 0)
            fixElements(record);
        else if (kind == 1)
            fixKeys(record);
    }
}

void convertLibrary(const uchar* src, uchar* dst)
{
    std::memset(dst, 0, CVCWToVCXConverter::kTargetSize);
    for (size_t kind = 0; kind < kRuns.size(); ++kind)
        convertRecords(src, dst, kRuns[kind], kind);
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
