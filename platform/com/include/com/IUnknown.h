#pragma once
// The root of every reference-counted component interface. The slots come in this order and
// nothing else is in the table; objects are destroyed by their last Release, never by delete
// through an interface, hence the protected destructor.

#include "com/Guid.h"

extern const IID IID_IUnknown;

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};
