#pragma once
// The port accessor over the multimedia MIDI devices: a device's name is its product name with
// "<[Inp]>" or "<[Out]>" appended; a device whose capabilities cannot be read has no name and is
// left out.

#include "transport/UniIMIDIPortAccessor.h"

class WinIMIDIPortAccessor : public UniIMIDIPortAccessor {
public:
    using UniIMIDIPortAccessor::UniIMIDIPortAccessor;

protected:
    ~WinIMIDIPortAccessor() override = default;

    QString deviceName(int device, bool output) override;
    int numberOfDevices(bool output) override;
};
