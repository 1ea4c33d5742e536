#pragma once
// The host's receiver of a component's outgoing MIDI events. The records and the bytes they
// point at are read during the call only.

#include "tq5host/MPEvent.h"

#include "com/IUnknown.h"

inline constexpr IID IID_IMPEventSink = {0x0958ECA5, 0x6709, 0x4267, {0x96, 0x96, 0x33, 0xD5, 0x6F, 0xEC, 0x4F, 0x6A}};

struct IMPEventSink : IUnknown {
    virtual HRESULT send(const MPEvent* records, int count) = 0;

protected:
    ~IMPEventSink() = default;
};
