#pragma once
// The host's progress sink of a recall (a whole-device upload or download that the host starts).
// It is the host's own object; the core only calls it and never keeps a reference of its own.

#include "com/ComTypes.h"
#include "com/IUnknown.h"

struct IMPProgressSink : IUnknown {
    // `value` of `maximum` (always 100) done; `text` is NUL-terminated UTF-16 or null, read
    // during the call only.
    virtual HRESULT Progress(DWORD reserved, LONG value, LONG maximum, const OLECHAR* text) = 0;
    // The recall ended with `code`: 1460 when the device stopped answering, E_FAIL after a
    // receive error.
    virtual HRESULT Complete(DWORD reserved, HRESULT code) = 0;

protected:
    ~IMPProgressSink() = default;
};
