#pragma once
// What the multimedia MIDI functions run over. The functions keep the handles, the buffer headers
// and the callback; a driver lists devices and moves the bytes. By default the machine's MIDI
// ports (the ALSA sequencer, through RtMidi) serve; a test installs a scripted driver instead.

#include "winmm/MmSystem.h"

#include <cstddef>
#include <memory>
#include <string>

namespace winmm {

// The multimedia calls, so that a driver can make any of them fail.
enum class MidiCall {
    InGetNumDevs, InGetDevCaps, InOpen, InPrepareHeader, InUnprepareHeader, InAddBuffer, InStart,
    InStop, InReset, InClose,
    OutGetNumDevs, OutGetDevCaps, OutOpen, OutShortMsg, OutPrepareHeader, OutUnprepareHeader,
    OutLongMsg, OutReset, OutClose,
};

// Where the input of an open device goes. The driver calls it from its own thread, one call at a
// time, and never after its connection was destroyed.
class MidiInputSink {
public:
    // A message other than system exclusive, packed with its status in the low byte.
    virtual void shortMessage(DWORD packed) = 0;
    // System exclusive, whole or a part of it.
    virtual void longMessage(const BYTE* data, std::size_t length) = 0;

protected:
    ~MidiInputSink() = default;
};

// An open input; destroying it ends the deliveries before the destructor returns.
class MidiInputConnection {
public:
    virtual ~MidiInputConnection() = default;
};

class MidiOutputConnection {
public:
    virtual ~MidiOutputConnection() = default;
    virtual MMRESULT sendShort(DWORD packed) = 0;
    // Sends the header's dwBufferLength bytes whole, or fails and sends nothing. After a success
    // the connection marks the header done (midiHeaderDone), at once or when the bytes are out.
    virtual MMRESULT sendLong(MIDIHDR* header) = 0;
    // Marks every header that is still queued as done.
    virtual void reset() = 0;
};

class MidiDriver {
public:
    virtual ~MidiDriver() = default;

    virtual UINT inputCount() = 0;
    virtual UINT outputCount() = 0;
    // The device's name; false when its capabilities cannot be read.
    virtual bool inputName(UINT device, std::u16string& name) = 0;
    virtual bool outputName(UINT device, std::u16string& name) = 0;
    // Null with the reason in `result` on failure.
    virtual std::unique_ptr<MidiInputConnection> openInput(UINT device, MidiInputSink& sink, MMRESULT& result) = 0;
    virtual std::unique_ptr<MidiOutputConnection> openOutput(UINT device, MMRESULT& result) = 0;

    // Asked before every multimedia call: any answer but MMSYSERR_NOERROR fails the call with it.
    virtual MMRESULT intercept(MidiCall) { return MMSYSERR_NOERROR; }
};

// Clears MHDR_INQUEUE and sets MHDR_DONE, as one step that the sender's scan sees whole.
void midiHeaderDone(MIDIHDR* header);

// The driver the multimedia functions use now.
MidiDriver& midiDriver();

// Makes `driver` (not owned) the driver of the multimedia functions, or the machine's driver
// again for null, and answers the one before. Devices opened before keep their driver.
MidiDriver* setMidiDriver(MidiDriver* driver);

} // namespace winmm
