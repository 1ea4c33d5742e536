#pragma once

#include <QtGlobal>

#include <cstring>
#include <iterator>
#include <span>
#include <utility>

// The conversion of the voice libraries of the two older sibling editors ("vcu" and "vcv") into
// the previous generation's voice library (522624 bytes), which the voice-library converter then
// turns into the current one. Both formats hold normal voices, drum voices and 64-voice records;
// each record is re-laid block by block and the parameters whose meaning changed are converted.
//
// Several conversions look values up in tables of the older editors that this editor does not
// have (wave numbers of elements and drum keys, level and time curves, element remaps, the
// parameter and controller tables, the effect parameter defaults and orders). Where a rule needs
// such a table the byte keeps the value it has in the source.
//
// A format's layout is a set of constants that the record conversion takes as template
// arguments: every offset inside a record, and every choice by format, record kind and effect
// slot, is fixed at compile time, and the records are walked by their sizes. A conversion walks
// several hundred records, and the offset arithmetic and choices per segment that a table read
// at run time costs (each offset checked by the sanitizers of a fuzz build) were most of its work.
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

// One record kind of a format: where its records lie in the source, and where a normal voice's
// elements or a drum voice's keys start in a source record. Where they go in the target depends
// on the kind alone.
struct RecordLayout {
    RecordKind kind;
    int source;        // first record
    int sourceSize;    // bytes of a record
    int count;
    int elements = 0;  // first element (normal voices) or key (drum voices) in a source record
};

constexpr int kTargetSize = 522624;

// True when src is a file of the format (exact size and header) and dst has kTargetSize bytes.
bool accepts(int size, std::span<const uchar> header, const uchar* src, int srcLen, const uchar* dst,
             int dstLen);

// The rules of a record's pieces whose layout is the same in every record kind.
// The common block (82 source bytes) into the target's first 82.
void convertCommon(const uchar* source, uchar* target);
// A normal voice's 4 elements, a drum voice's 73 keys.
void convertElements(Format format, const uchar* source, uchar* target);
void convertKeys(Format format, const uchar* source, uchar* target);
// A "vcu" effect slot `number` (1 to 4) of `count` bytes into a slot of 34.
template <int number, int count>
void convertUSlot(const uchar* source, uchar* slot, RecordKind kind);
// A "vcv" effect slot 3 or 4, copied already: the types that changed their number.
void convertVSlot(uchar* slot, int number);
// Slot 2 of the older chorus kinds.
void convertChorus(uchar* slot);
// A "vcu" control group of 5 bytes, copied already: its source and destination numbers.
void convertUControl(uchar* group, RecordKind kind);

namespace layout {

struct TargetPlace {
    int first;
    int size;
    int names;
};

// Where the records of a kind lie in the target: the first record, the bytes of a record and the
// first name record (32 bytes each).
constexpr TargetPlace targetPlace(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Normal: return {39712, 960, 608};
    case RecordKind::Drum: return {286528, 5072, 8832};
    case RecordKind::Board: return {455008, 352, 9888};
    }
    return {};
}
constexpr int kNameRecord = 32;
constexpr int kSlotTarget = 34;

template <Format format, RecordKind kind, Segment segment>
void convertSegment(const uchar* record, uchar* target)
{
    const uchar* source = record + segment.source;
    uchar* to = target + segment.target;
    if constexpr (segment.kind == SegmentKind::Copy) {
        std::memcpy(to, source, size_t(segment.count));
    } else if constexpr (segment.kind == SegmentKind::Fill) {
        std::memset(to, segment.arg, size_t(segment.count));
    } else if constexpr (segment.kind == SegmentKind::Slot) {
        if constexpr (format == Format::U) {
            convertUSlot<segment.arg, segment.count>(source, to, kind);
        } else {
            std::memcpy(to, source, kSlotTarget);
            if constexpr (segment.arg >= 3)
                convertVSlot(to, segment.arg);
        }
        // The "vcv" 64-voice records already carry the current slot-2 types.
        if constexpr (segment.arg == 2 && (format == Format::U || kind != RecordKind::Board))
            convertChorus(to);
    } else {
        // Control groups of 5 bytes; only "vcu" groups change.
        std::memcpy(to, source, size_t(5 * segment.count));
        if constexpr (format == Format::U) {
            for (int i = 0; i < segment.count; ++i, to += 5)
                convertUControl(to, kind);
        }
    }
}

} // namespace layout

// Writes every record of one kind of src into dst: its name record, its common block, its part
// by the segments of `part` (in target order), then its elements or keys. Bytes no record names
// stay as they are.
template <Format format, RecordLayout records, const auto& part>
void convertRecords(const uchar* src, uchar* dst)
{
    constexpr layout::TargetPlace place = layout::targetPlace(records.kind);
    const uchar* source = src + records.source;
    uchar* target = dst + place.first;
    uchar* name = dst + place.names;
    for (int k = 0; k < records.count;
         ++k, source += records.sourceSize, target += place.size, name += layout::kNameRecord) {
        std::memcpy(name, source, 10);
        std::memset(name + 10, 0, 4);
        convertCommon(source, target);
        [&]<size_t... i>(std::index_sequence<i...>) {
            (layout::convertSegment<format, records.kind, part[i]>(source, target), ...);
        }(std::make_index_sequence<std::size(part)>{});
        if constexpr (records.kind == RecordKind::Normal)
            convertElements(format, source + records.elements, target + 312);
        else if constexpr (records.kind == RecordKind::Drum)
            convertKeys(format, source + records.elements, target + 265);
    }
}

} // namespace oldervoices
