#pragma once
// The host's MIDI ports of one direction, reached through the host object.

#include "com/Guid.h"
#include "com/IUnknown.h"

#include <cstdint>

inline constexpr IID IID_IMPPortList = {0x0958ECA9, 0x6709, 0x4267, {0x96, 0x96, 0x33, 0xD5, 0x6F, 0xEC, 0x4F, 0x6A}};

struct MPPortRecord {
    std::int32_t number;
    GUID identity;
    // Task memory.
    OLECHAR* name;
};

// Filled by the host in task memory; the receiver frees every name, then the array.
struct MPPortList {
    std::int32_t count;
    MPPortRecord* records;
};

struct IMPPortList : IUnknown {
    // Fills an empty list with the outputs (`output` true) or the inputs.
    virtual HRESULT getPorts(bool output, MPPortList* list) = 0;

protected:
    ~IMPPortList() = default;
};
