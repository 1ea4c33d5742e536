#pragma once

#include <QtGlobal>

#include <span>

// The conversion of the voice libraries of the two older sibling editors ("vcu" and "vcv") into
// the previous generation's voice library (522624 bytes), which the voice-library converter then
// turns into the current one. Both formats hold normal voices, drum voices and 64-voice records;
// each record is re-laid block by block and the parameters whose meaning changed are converted.
//
// Several conversions look values up in tables of the older editors that this editor does not
// have (wave numbers of elements and drum keys, level and time curves, element remaps, the
// parameter and controller tables, the effect parameter defaults and orders). Where a rule needs
// such a table the byte keeps the value it has in the source.
namespace oldervoices {

enum class Format { U, V };
enum class RecordKind { Normal, Drum, Board };

enum class SegmentKind {
    Copy,     // count bytes from the source
    Fill,     // count bytes of the value `arg`
    Slot,     // effect slot `arg` (1 to 4) from count source bytes into 34 target bytes
    Controls, // count control groups of 5 bytes
};

// Bytes of one record's part (after its common block), in target order.
struct Segment {
    int target;
    int source;
    int count;
    SegmentKind kind;
    int arg = 0;
};

// One record kind of a format: where its records lie in the source, and how a record's part,
// elements or keys are laid out. Where they go in the target depends on the kind alone.
struct RecordLayout {
    RecordKind kind;
    int source;        // first record
    int sourceSize;    // bytes of a record
    int count;
    std::span<const Segment> part;
    int elements = 0;  // first element (normal voices) or key (drum voices) in a source record
};

struct FormatLayout {
    Format format;
    int size;
    std::span<const uchar> header;
    std::span<const RecordLayout> records;
};

constexpr int kTargetSize = 522624;

// When src is a file of the layout (exact size and header) and dst has kTargetSize bytes, writes
// every record of src into dst (bytes no record names stay as they are) and answers true.
bool convert(const FormatLayout& layout, const uchar* src, int srcLen, uchar* dst, int dstLen);

} // namespace oldervoices
