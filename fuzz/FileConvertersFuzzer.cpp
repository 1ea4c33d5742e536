// The converters of older documents and voice libraries, fed a source of one of the sizes (and
// headers) they recognise with any bytes written over part of it, as opening an older file feeds
// them: each conversion answers, reads and writes only inside its two buffers (both exactly as
// long as the open makes them), and one that refuses leaves its target as it was.
//
// Input: byte 0 the target (a voice library, a document, a voice library of the generation
// before), byte 1 the source (a document of each accepted length, a voice library of the
// generation before, the two older voice libraries with their headers), bytes 2 to 4 the offset
// (big-endian, modulo the source's size) from which the rest overwrites the source.

#include "FuzzInput.h"

#include "files/CCalyxFileConverter.h"
#include "files/CPRWToPRXConverter.h"
#include "files/CVCWToVCXConverter.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A source of `size` bytes of a repeating pattern, its header written over the start.
std::vector<uchar> patterned(int size, const QByteArray& header)
{
    std::vector<uchar> bytes(size_t(size), 0);
    for (int i = 0; i < size; ++i)
        bytes[size_t(i)] = uchar(3 + i % 9);
    std::copy(header.begin(), header.end(), bytes.begin());
    return bytes;
}

QByteArray olderHeader()
{
    QByteArray header(128, char(0xFF));
    header.replace(0, 32, QByteArray("Z4417 TMB EDITORVer 01.00").leftJustified(32, ' '));
    header.replace(48, 4, "ZBKF");
    return header;
}

constexpr uchar kUntouched = 0x5A;

struct Fixture {
    // The sources as made, and the copies that each run writes over and mends after.
    std::vector<std::vector<uchar>> made{patterned(524750, {}),
                                         patterned(524676, {}),
                                         patterned(524672, {}),
                                         patterned(CVCWToVCXConverter::kSourceSize, {}),
                                         patterned(284544, olderHeader()),
                                         patterned(409088, QByteArray("Z5539 TMB V1.00", 16))};
    std::vector<std::vector<uchar>> sources = made;
    // Each target holds kUntouched between runs; `untouched` is as long as the longest.
    std::vector<std::vector<uchar>> targets{std::vector<uchar>(CVCWToVCXConverter::kTargetSize, kUntouched),
                                            std::vector<uchar>(CPRWToPRXConverter::kTargetSize, kUntouched),
                                            std::vector<uchar>(CVCWToVCXConverter::kSourceSize, kUntouched)};
    std::vector<uchar> untouched = std::vector<uchar>(CPRWToPRXConverter::kTargetSize, kUntouched);

    Fixture() { CCalyxFileConverter::registerAll(); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = fixture();
    fuzzinput::Bytes in(data, size);
    std::vector<uchar>& target = f.targets[in.byte() % f.targets.size()];
    const size_t chosen = in.byte() % f.sources.size();
    const size_t offset = in.offset();
    const QByteArray rest = in.rest();

    // The source is written over in place and mended after the run: copying half a megabyte per
    // run would cost as much as the conversion.
    std::vector<uchar>& source = f.sources[chosen];
    const size_t at = offset % source.size();
    const size_t count = std::min(size_t(rest.size()), source.size() - at);
    std::memcpy(source.data() + at, rest.constData(), count);

    const bool converted = CCalyxFileConverter::convertWithAny(source.data(), int(source.size()), target.data(),
                                                                int(target.size()), nullptr);
    if (converted)
        std::fill(target.begin(), target.end(), kUntouched);
    else if (std::memcmp(target.data(), f.untouched.data(), target.size()) != 0)
        fuzzinput::fail("a refused conversion wrote its target");

    std::memcpy(source.data() + at, f.made[chosen].data() + at, count);
    return 0;
}
