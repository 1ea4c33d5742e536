#pragma once
// The host's MIDI event record, the same in both directions. A system-exclusive event carries
// its bytes after the F0 status in a block at `data.sysex`: task memory owned by the receiver on
// the way in, the sender's buffer for the duration of the call on the way out. A channel event
// carries the bytes after its status in `data.bytes`. The pointer is a native one, so the record
// is laid out for this machine rather than for the host's 32-bit one.

#include "com/ComTypes.h"

#include <cstdint>

enum MPEventType : std::uint32_t {
    kMPEventEmpty = 0x1,
    kMPEventNoteOff = 0x20,
    kMPEventNoteOn = 0x40,
    kMPEventPolyPressure = 0x80,
    kMPEventControlChange = 0x100,
    kMPEventProgramChange = 0x200,
    kMPEventChannelPressure = 0x400,
    kMPEventPitchBend = 0x800,
    kMPEventSysEx = 0x10000,
};

// A type with any of these bits owns a block of task memory at `data.sysex`.
constexpr std::uint32_t kMPEventOwnsData = 0x3F0000;
// The types the component asks the host's event source for.
constexpr int kMPEventReadMask = 0x3F0FFF;

struct MPEvent {
    std::uint32_t type;
    std::uint32_t reserved4;
    std::uint32_t reserved8;
    // The host's port number, as in its port list.
    std::int32_t port;
    // 0 to 15; only the low four bits are read.
    std::int32_t channel;
    std::uint32_t reserved20;
    std::uint64_t sequence;
    // 1 on every outgoing record.
    std::uint32_t outgoing;
    std::uint32_t reserved36;
    // System exclusive: the data bytes after F0. Channel events: 0.
    std::int32_t length;
    std::uint32_t reserved44;
    union {
        unsigned char* sysex;
        unsigned char bytes[8];
    } data;
    std::uint8_t reserved[16];
};
