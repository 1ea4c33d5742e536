#include "files/CPRWToPRXConverter.h"

#include "ConverterBytes.h"
#include "files/CVCWToVCXConverter.h"

#include <cstring>

using namespace converterbytes;

namespace {

constexpr int kSourceDocument = CVCWToVCXConverter::kSourceSize;
constexpr int kTargetDocument = CVCWToVCXConverter::kTargetSize;
constexpr int kTargetDocumentSize = CPRWToPRXConverter::kTargetSize - kTargetDocument;

// The multi's blocks that exist in both generations: (target, source, bytes) inside the document
// part; the rest of the target document is zero.
struct Run {
    int target;
    int source;
    int count;
};
constexpr Run kRuns[] = {{512, 512, 174}, {686, 754, 55}, {741, 877, 988}};

} // namespace

bool CPRWToPRXConverter::acceptsSource(int srcLen)
{
    return srcLen == 524672 || srcLen == 524676 || srcLen == 524750;
}

bool CPRWToPRXConverter::convert(const uchar* src, int srcLen, uchar* dst, int dstLen)
{
    if (!src || !dst || !acceptsSource(srcLen) || dstLen != kTargetSize)
        return false;
    // The embedded voice library first: it writes (and zeroes) the target's first part only on
    // success, so a refusal leaves the target untouched.
    if (!convertWithAny(src, kSourceDocument, dst, kTargetDocument, nullptr))
        return false;
    const uchar* from = src + kSourceDocument;
    uchar* document = dst + kTargetDocument;
    std::memset(document, 0, kTargetDocumentSize);
    for (const Run& run : kRuns)
        copyRange(document, run.target, from, run.source, run.count);
    clampArpeggioTypes(document, 532, 554);
    document[608] &= 0xF4;
    return true;
}

int CPRWToPRXConverter::countForType(int type) const
{
    return CVCWToVCXConverter::voicesOfType(type);
}
