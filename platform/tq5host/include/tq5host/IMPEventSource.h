#pragma once
// The host's pending MIDI events, read by an event filter with a cursor of the host's.

#include "tq5host/MPEvent.h"

#include "com/IUnknown.h"

inline constexpr IID IID_IMPEventSource = {0x0958ECA4, 0x6709, 0x4267, {0x96, 0x96, 0x33, 0xD5, 0x6F, 0xEC, 0x4F, 0x6A}};

struct IMPEventSource : IUnknown {
    // Copy the first (next) event of a type in `typeMask` into `record` and advance `*cursor`;
    // `*more` is non-zero while further events follow. S_OK while an event was delivered.
    virtual HRESULT firstEvent(void** cursor, MPEvent* record, int* more, int typeMask) = 0;
    virtual HRESULT nextEvent(void** cursor, MPEvent* record, int* more, int typeMask) = 0;

protected:
    ~IMPEventSource() = default;
};
