#pragma once
// The input of the bulk-receive target, written by the corpus maker and read by the target.
//
//   byte 0      bit 0: the engine of the voice map (else the multi map's)
//   then records, each starting with a tag byte:
//     tag 0x80-0xFF  a request that puts the engine into a receive state: kind = tag & 7
//                    (Request), then one argument byte (bank or preset index)
//     tag 0x00-0x7F  a message from the device: flags = tag (Fix*), two length bytes (high, low,
//                    at most kMaxMessage), then the message; its first byte is made F0 and its
//                    last F7, as the transport hands whole messages on (FixDropF0: handed on
//                    without the F0, where the target's entry takes messages so)

#include "FuzzInput.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bulkinput {

enum Request : uint8_t { Identity = 0, Multi = 1, UserBank = 2, Presets = 3, CurrentVoice = 4, Stop = 5 };
enum Fix : uint8_t { FixChecksum = 1, FixByteCount = 2, FixDropF0 = 4 };
constexpr int kMaxMessage = 0x3FFF;

inline void addRequest(QByteArray* out, Request kind, uint8_t argument)
{
    out->append(static_cast<char>(0x80 | kind));
    out->append(static_cast<char>(argument));
}

inline void addMessage(QByteArray* out, const QByteArray& message, uint8_t flags = 0)
{
    const qsizetype length = message.size() < kMaxMessage ? message.size() : kMaxMessage;
    out->append(static_cast<char>(flags & 0x7F));
    out->append(static_cast<char>(length >> 8));
    out->append(static_cast<char>(length & 0xFF));
    out->append(message.left(length));
}

// Reads a message record after its tag: the two length bytes and the message, as an exact copy
// (a read past it is caught) made to start with F0 and end with F7; empty when fewer than two
// bytes are left for it.
inline std::vector<uint8_t> takeMessage(fuzzinput::Bytes& in)
{
    const int length = ((in.byte() << 8) | in.byte()) & kMaxMessage;
    std::vector<uint8_t> message(std::min(static_cast<size_t>(length), in.remaining()));
    if (!message.empty())
        in.takeInto(reinterpret_cast<char*>(message.data()), message.size());
    if (message.size() < 2)
        return {};
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

} // namespace bulkinput
