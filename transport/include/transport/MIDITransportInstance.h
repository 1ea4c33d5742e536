#pragma once

#include "transport/IMIDIPortAccessor.h"
#include "transport/TMIDITransport.h"

// A new transport over the system's MIDI devices, with a reference count of 1; the caller ends it
// with Release. The accessor must outlive the transport.
TMIDITransport& MIDITransportInstance(IMIDIPortAccessor* accessor);
