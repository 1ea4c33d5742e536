#pragma once
// The host's own properties, read and written whole by property-set id.

#include "com/Guid.h"
#include "com/IUnknown.h"

#include <cstdint>

inline constexpr IID IID_IMPPropertyStore = {0x0958ECAA, 0x6709, 0x4267, {0x96, 0x96, 0x33, 0xD5, 0x6F, 0xEC, 0x4F, 0x6A}};

// The host's MIDI thru: 12 bytes, thru on while the first 32-bit word is non-zero.
inline constexpr GUID kPropMidiThru = {0xEF742C81, 0xEFCD, 0x11D5, {0x92, 0xD4, 0x00, 0xB0, 0xD0, 0xD2, 0xCE, 0xA4}};
// The control-surface ports: an MPSurfacePorts.
inline constexpr GUID kPropSurfacePorts = {0xA7229B21, 0xF1A1, 0x11D6, {0x92, 0xD6, 0x00, 0xB0, 0xD0, 0xD2, 0xCE, 0xA4}};
// The control-surface mode: 4 bytes.
inline constexpr GUID kPropSurfaceMode = {0x974AA6F3, 0xA2A0, 0x4CCD, {0xB8, 0x34, 0xDC, 0xC1, 0x3D, 0x13, 0xF9, 0x75}};

// The surface-port property. On the host's 32-bit platform it is 12 bytes; here the pointer is
// a native one, so callers size it with sizeof.
struct MPSurfacePorts {
    // 2 while the host uses a control surface.
    std::int32_t mode;
    // Non-zero when the reader owns `block` and frees it with CoTaskMemFree.
    std::int32_t ownsBlock;
    // Task memory: 32-bit word 0 is the surface's input port number, word 4 its output's.
    std::int32_t* block;
};
constexpr int kSurfaceModeInUse = 2;
constexpr int kSurfaceBlockInputWord = 0;
constexpr int kSurfaceBlockOutputWord = 4;

struct IMPPropertyStore : IUnknown {
    virtual HRESULT GetProperty(const GUID& set, ULONG property, void* data, ULONG size) = 0;
    virtual HRESULT SetProperty(const GUID& set, ULONG property, const void* data, ULONG size) = 0;

protected:
    ~IMPPropertyStore() = default;
};
