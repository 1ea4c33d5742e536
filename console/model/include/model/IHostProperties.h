#pragma once

#include "com/ComTypes.h"
#include "com/Guid.h"

// The host's property store as the memory object uses it: a property of a property set, without
// instance data, read or written whole.
class IHostProperties {
public:
    virtual ~IHostProperties() = default;

    virtual HRESULT getProperty(const GUID& set, ULONG property, void* data, ULONG size) = 0;
    virtual HRESULT setProperty(const GUID& set, ULONG property, const void* data, ULONG size) = 0;
};
