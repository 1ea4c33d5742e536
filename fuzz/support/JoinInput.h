#pragma once
// The input of the system-exclusive joiner target, written by the corpus maker and read by the
// target: a run of driver chunks, each after a control byte. Bit 0 of it is the
// system-exclusive flag, bits 1-6 the chunk: 0 to 60 that many bytes of the input, 61 and 62
// pieces of 256 and 1024 bytes, 63 a full multimedia input buffer filled with the next byte, its
// last byte the one after.
//
// The joiner's limit is lowered to kJoinLimit, below a full buffer, so that one full buffer or
// three of the 1024-byte pieces in a pending message pass it; an input feeds at most kFedLimit
// bytes (a full buffer and some): the chunk that would pass it ends the input, as what a longer
// run adds is the same code again.

#include "transport/TWinMIDI.h"

#include <QByteArray>

namespace joininput {

constexpr qsizetype kJoinLimit = 3 * TWinMIDI::kBufferSize / 4;
constexpr qsizetype kFedLimit = TWinMIDI::kBufferSize + TWinMIDI::kBufferSize / 4;
constexpr int kFullBuffer = 63;

inline char control(int code, bool sysexFlag)
{
    return static_cast<char>((code << 1) | (sysexFlag ? 1 : 0));
}

} // namespace joininput
