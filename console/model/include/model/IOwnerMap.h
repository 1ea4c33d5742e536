#pragma once

#include <QtGlobal>

class CMidiFormat;
class TMIDIProxyInOut;
struct ASSIGN_RULE_DATA;

// The device settings of a map that its messages carry. Only the device number changes in this
// system (the server sets it from the preferences); the others stay 0.
struct DeviceSettings
{
    uchar deviceNumber = 0;
    quint16 extra0 = 0; // zeroth extra setting; messages carry its low byte
    uchar extra1 = 0;
    uchar extra2 = 0;
    uchar midiChannel = 0; // low 4 bits used
};

// A parameter change of the multi map for the control surface.
struct PRM_CHANGE
{
    short midi = 0;                // message set
    const uchar* address = nullptr; // three bytes: high, mid, low
    int value = 0;                 // the written bytes as a big-endian integer
};

// What the block model, the initial-data links and the message builder need of the parameter
// map that owns them.
class IOwnerMap
{
public:
    virtual ~IOwnerMap() = default;

    // The map's message templates.
    virtual const CMidiFormat* midiFormat() const = 0;
    // The current device settings.
    virtual DeviceSettings deviceSettings() const = 0;
    // Output port object 0 (device) or 1 (control surface); null while output is suppressed,
    // for another index, or when none is attached.
    virtual TMIDIProxyInOut* getOutPort(int index) const = 0;
    // Assignment rule index of the map's block model, or null.
    virtual const ASSIGN_RULE_DATA* getAssignRule(int index) const = 0;
    // The multi map (kind 0), whose writes are followed by the control surface.
    virtual bool isMultiMap() const = 0;
    // Whether the map is linked to a voice map (the multi map once the memory object linked them).
    virtual bool hasLinkedMap() const = 0;
    // Hands a parameter change of the multi map to the control-surface manager.
    virtual void notifyRemote(const PRM_CHANGE& change) = 0;
};
