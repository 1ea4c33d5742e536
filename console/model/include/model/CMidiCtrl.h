#pragma once

#include "model/IOwnerMap.h"
#include "model/MidiFormatRecords.h"

#include <QtGlobal>

#include <vector>

// (-(sum of the len bytes)) & 0x7F: the checksum of the device's system-exclusive messages.
uchar midiChecksum(const uchar* data, int len);
// True when every one of the len bytes is a data byte (below 80), as inside a system-exclusive
// message; true for none.
bool allDataBytes(const uchar* data, int len);

// Builds the device's messages from a map's templates and sends them through the map's output
// port object. Made on the stack for one or a few messages; it can hold one message back
// instead of sending it (the bulk engine queues messages that way for paced sending).
class CMidiCtrl
{
public:
    // Binds to the map and a port index (0 device, 1 control surface) and copies the map's
    // device settings; the channel of channel messages is read from the map at send time.
    CMidiCtrl(IOwnerMap* map, int port);
    virtual ~CMidiCtrl();

    CMidiCtrl(const CMidiCtrl&) = delete;
    CMidiCtrl& operator=(const CMidiCtrl&) = delete;

    // The parameter change of message set midi for address (the set's address length) and len
    // data bytes; part selects the assignment rule of a per-part template (-1: none). Nothing
    // for a set outside the table or a message the template kind cannot form.
    void sendParam(int midi, const uchar* address, const uchar* data, int len, int part);
    // The bulk request of set midi; len may be 0.
    void sendRequest(int midi, const uchar* address, const uchar* data, int len);
    // The bulk dump of set midi, built and not sent; empty for a set outside the table.
    std::vector<uchar> buildDump(int midi, const uchar* address, const uchar* data, int len) const;
    // The universal identity request F0 7E <device> 06 01 F7.
    void sendIdentityRequest(uchar device);
    // Sends a finished message (or holds it when the capture is armed).
    void send(const uchar* data, int len);

    // The next message sent through this object is held instead of sent.
    void captureNext() { m_captureArmed = true; }
    // Hands over the held message (empty when none) and forgets it.
    std::vector<uchar> takeCaptured();

private:
    // The system-exclusive message of the template that the set names in templateOfSet.
    std::vector<uchar> buildFromSet(int midi, uchar MIDI_TYPE::*templateOfSet, const uchar* address,
                                    const uchar* data, int len) const;
    std::vector<uchar> buildSysEx(const MIDI_FRMT& t, const uchar* address, const uchar* data, int len) const;
    void applyAssignRule(int part, int templateLength, std::vector<uchar>& message) const;
    void finishChecksum(const MIDI_FRMT& t, std::vector<uchar>& message) const;
    void sendChannelParam(const MIDI_FRMT& t, const uchar* address, const uchar* data, int len);
    void sendShortMessage(const MIDI_FRMT& t, const uchar* address, const uchar* data, int len);
    void send(const std::vector<uchar>& message);
    // Sends or holds the bytes as they are, without a copy of them for the port.
    void deliver(const uchar* data, int len);

    IOwnerMap* m_map;
    DeviceSettings m_settings;
    bool m_captureArmed = false;
    std::vector<uchar> m_captured;
    int m_port;
};
