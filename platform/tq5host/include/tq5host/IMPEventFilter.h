#pragma once
// A component's filter of the host's incoming MIDI events.

#include "com/IUnknown.h"

inline constexpr IID IID_IMPEventFilter = {0x0958ECA3, 0x6709, 0x4267, {0x96, 0x96, 0x33, 0xD5, 0x6F, 0xEC, 0x4F, 0x6A}};

// The byte of the filter context that holds the event classes of the call.
constexpr int kMPFilterContextClassByte = 24;

struct IMPEventFilter : IUnknown {
    // `source` answers IMPEventSource; `context` is the host's filter context, which also
    // starts the source's cursor.
    virtual HRESULT FilterEvents(IUnknown* source, void* context) = 0;
    virtual HRESULT GetFilterInfo(int* first, int* second, int* third) = 0;
    virtual HRESULT SupportsEventClasses(int mask) = 0;

protected:
    ~IMPEventFilter() = default;
};
