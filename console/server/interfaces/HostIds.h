#pragma once
// The host's property sets and notifications that the editor uses, by their fixed ids.

#include "com/Guid.h"

namespace HostIds {

// The control-surface ports the host uses: an MPSurfacePorts value.
inline constexpr GUID kSurfacePortProperty = {0xA7229B21, 0xF1A1, 0x11D6, {0x92, 0xD6, 0x00, 0xB0, 0xD0, 0xD2, 0xCE, 0xA4}};
// Notification: the host's control-surface port selection changed.
inline constexpr GUID kSurfacePortsChanged = {0xA7229B22, 0xF1A1, 0x11D6, {0x92, 0xD6, 0x00, 0xB0, 0xD0, 0xD2, 0xCE, 0xA4}};
// The host's control-surface mode: one 32-bit value, 1 when the host drives the surface itself.
inline constexpr GUID kSurfaceModeProperty = {0x974AA6F3, 0xA2A0, 0x4CCD, {0xB8, 0x34, 0xDC, 0xC1, 0x3D, 0x13, 0xF9, 0x75}};

// The host's MIDI thru switch: 12 bytes, the first 32-bit word 0 while it is off.
inline constexpr GUID kMidiThruProperty = {0xEF742C81, 0xEFCD, 0x11D5, {0x92, 0xD4, 0x00, 0xB0, 0xD0, 0xD2, 0xCE, 0xA4}};

} // namespace HostIds
