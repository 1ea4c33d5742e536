#pragma once
// A receiver of MIDI data. Observers of a transport and the port objects of the host component
// implement it; it is never deleted through this interface.

class TMIDIReaderRefConInterface {
public:
    // `sysexFlag` marks a system-exclusive message (the host road leaves its leading F0 off),
    // `shortMessage` a channel message. Answers the number of bytes taken, or 0.
    virtual int read(int length, const void* data, bool sysexFlag, bool shortMessage) = 0;

protected:
    ~TMIDIReaderRefConInterface() = default;
};
