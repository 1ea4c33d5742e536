#pragma once

#include <array>
#include <cstdint>

// The MIDI identity of the VELA ZN and of its K9V control surface. 0x7D is the manufacturer id
// set aside for non-commercial use; the family, member and surface codes are this project's own.
// The definition files (data/TZEDITOR/CALYX-VELAZN) carry the same bytes: kMakerId and
// kModelByte in every message template, kSurfaceModelId in the surface's display messages.

inline constexpr std::uint8_t kMakerId = 0x7D;
inline constexpr std::array<std::uint8_t, 2> kFamilyCode{0x56, 0x4C};
inline constexpr std::array<std::uint8_t, 2> kMemberCode{0x5A, 0x4E};
// The revision the identity reply must carry; a device of another revision is not accepted.
inline constexpr std::array<std::uint8_t, 4> kSoftwareRevision{0x00, 0x00, 0x00, 0x7F};
// Fourth byte of every parameter change, bulk request and bulk dump of the device.
inline constexpr std::uint8_t kModelByte = 0x5A;
// Bytes 3 and 4 of the surface's display messages (F0 kMakerId 10 model 60 address text F7).
inline constexpr std::array<std::uint8_t, 2> kSurfaceModelId{0x01, 0x09};

// Universal identity request and reply (MIDI non-real-time system exclusive).
inline constexpr int kIdentityRequestLength = 6;
inline constexpr int kIdentityReplyLength = 15;
// A device number of 0x7F in a request or reply means "any device".
inline constexpr std::uint8_t kAnyDevice = 0x7F;

// The device byte of a parameter change, request or dump: 7F for any device, or the device
// number in the low four bits under the high four bits of the message's template.
inline constexpr bool deviceByteMatches(std::uint8_t received, std::uint8_t templateByte, std::uint8_t device)
{
    return received == kAnyDevice
        || ((received & 0x0F) == (device & 0x0F) && (received & 0xF0) == (templateByte & 0xF0));
}

inline constexpr std::array<std::uint8_t, kIdentityRequestLength> identityRequest(std::uint8_t device)
{
    return {0xF0, 0x7E, static_cast<std::uint8_t>(device & 0x7F), 0x06, 0x01, 0xF7};
}

// The reply the device sends to an identity request with the given device number.
inline constexpr std::array<std::uint8_t, kIdentityReplyLength> identityReply(std::uint8_t device)
{
    return {0xF0, 0x7E, static_cast<std::uint8_t>(device & 0x7F), 0x06, 0x02, kMakerId,
            kFamilyCode[0], kFamilyCode[1], kMemberCode[0], kMemberCode[1],
            kSoftwareRevision[0], kSoftwareRevision[1], kSoftwareRevision[2], kSoftwareRevision[3], 0xF7};
}
