#pragma once
// The host's record of which of its ports a component uses.

#include "com/Guid.h"
#include "com/IUnknown.h"

inline constexpr IID IID_IMPPortConnection = {0xD2CB5842, 0xC52D, 0x421A, {0x85, 0x47, 0xF5, 0xCB, 0x3A, 0xEB, 0x2E, 0x6C}};

enum MPPortReport : int { kMPPortDisconnected = 0, kMPPortConnected = 1, kMPPortChanged = 3 };

struct IMPPortConnection : IUnknown {
    // `name` is a string of task memory or null; the host frees it. `portCode` tells the
    // component's ports apart.
    virtual HRESULT report(int code, const GUID* port, OLECHAR* name, const GUID* classId, IUnknown* component, int portCode) = 0;

protected:
    ~IMPPortConnection() = default;
};
