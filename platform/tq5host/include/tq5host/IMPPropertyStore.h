#pragma once
// The host's own properties, read and written whole by property-set id.

#include "com/Guid.h"
#include "com/IUnknown.h"

#include <cstdint>

inline constexpr IID IID_IMPPropertyStore = {0x0958ECAA, 0x6709, 0x4267, {0x96, 0x96, 0x33, 0xD5, 0x6F, 0xEC, 0x4F, 0x6A}};

// The value of the control-surface port property (HostIds::kSurfacePortProperty). On the
// host's 32-bit platform it is 12 bytes; here the pointer is a native one, so callers size it
// with sizeof.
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
    // Copies the property's value into `data` (at most `size` bytes) and stores the bytes written
    // in `*returned` when it is not null. `instance` (`instanceSize` bytes) selects an instance of
    // the property; the editor passes none.
    virtual HRESULT GetProperty(REFGUID set, ULONG property, const void* instance, ULONG instanceSize, void* data,
                                ULONG size, ULONG* returned) = 0;
    virtual HRESULT SetProperty(REFGUID set, ULONG property, const void* instance, ULONG instanceSize,
                                const void* data, ULONG size) = 0;

protected:
    ~IMPPropertyStore() = default;
};
