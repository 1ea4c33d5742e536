#pragma once
// The port list that TMIDITransport::MIDIPorts hands across a library boundary. The caller owns
// it: it frees every name with CoTaskMemFree, then the array, and sets the pointer back to null.

#include "com/ComTypes.h"
#include "com/Guid.h"

#include <cstdint>

struct TMIDIPortInfo {
    // The decimal number at the start of the port text; 0 when there is none.
    std::int32_t number;
    GUID identity;
    // The name part of the port text, direction marker included; task memory.
    OLECHAR* name;
};

struct TMIDIPortInfoList {
    std::uint32_t count;
    // Task memory; null when the count is 0.
    TMIDIPortInfo* ports;
};
