#pragma once
// The host event types of the channel messages, with the status and the length of the message
// each stands for. Both directions of the MIDI bridge use this one table.

#include "tq5host/MPEvent.h"

#include <array>
#include <cstdint>

struct ChannelEventKind {
    std::uint32_t type;
    unsigned char status;
    int length;
};

inline constexpr std::array<ChannelEventKind, 7> kChannelEventKinds{{
    {kMPEventNoteOff, 0x80, 3},
    {kMPEventNoteOn, 0x90, 3},
    {kMPEventPolyPressure, 0xA0, 3},
    {kMPEventControlChange, 0xB0, 3},
    {kMPEventProgramChange, 0xC0, 2},
    {kMPEventChannelPressure, 0xD0, 2},
    {kMPEventPitchBend, 0xE0, 3},
}};

// The kind of a host event type, or null for a type that is no channel message.
inline const ChannelEventKind* channelEventKindOfType(std::uint32_t type)
{
    for (const ChannelEventKind& kind : kChannelEventKinds)
        if (kind.type == type)
            return &kind;
    return nullptr;
}

// The kind of a channel status byte (0x80 to 0xEF).
inline const ChannelEventKind& channelEventKindOfStatus(unsigned char status)
{
    return kChannelEventKinds[std::size_t((status >> 4) - 0x8)];
}
