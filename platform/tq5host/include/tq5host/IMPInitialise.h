#pragma once
// The interface through which the host attaches a plug-in component to itself and detaches it.

#include "com/IUnknown.h"

inline constexpr IID IID_IMPInitialise = {0x0958ECA1, 0x6709, 0x4267, {0x96, 0x96, 0x33, 0xD5, 0x6F, 0xEC, 0x4F, 0x6A}};

// The event class the host offers in `flags` for MIDI events; the component keeps only it.
constexpr DWORD kMPEventClassMIDI = 0x40;

struct IMPInitialise : IUnknown {
    // `host` is the host object (connection points, port lists, property store), `eventSink`
    // the receiver of the component's outgoing MIDI events; `flags` brings the event classes
    // the host offers and returns those the component keeps. The two reserved arguments are
    // the host's.
    virtual HRESULT Initialise(IUnknown* host, IUnknown* eventSink, void* reserved1, void* reserved2, DWORD* flags) = 0;
    virtual HRESULT Terminate() = 0;

protected:
    ~IMPInitialise() = default;
};
