#pragma once
// The input of the bulk-receive target, written by the corpus maker and read by the target.
//
//   byte 0      bit 0: the engine of the voice map (else the multi map's)
//   then records, each starting with a tag byte:
//     tag 0x80-0xFF  a request that puts the engine into a receive state: kind = tag & 7
//                    (Request), then one argument byte (bank or preset index)
//     tag 0x00-0x7F  a message from the device: flags = tag (Fix*), two length bytes (high, low,
//                    at most kMaxMessage), then the message; its first byte is made F0 and its
//                    last F7, as the transport hands whole messages on

#include <QByteArray>

#include <cstdint>

namespace bulkinput {

enum Request : uint8_t { Identity = 0, Multi = 1, UserBank = 2, Presets = 3, CurrentVoice = 4, Stop = 5 };
enum Fix : uint8_t { FixChecksum = 1, FixByteCount = 2 };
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

} // namespace bulkinput
