#pragma once
// A MIDI port object: the host component's per-port bridge implements it (together with
// IMIDIPortAccessor, in one object). The core sends through port object 0 (the device) and 1 (the
// control surface) and receives through `read`. The slot order is fixed: read, destructor,
// outputData, selectedPort, selectPorts, setRemote, isRemote.
//
// What every port object does, and what its callers rely on:
// - outputData(length, data): `data` holds one complete message and `length` counts all its bytes,
//   either a channel message of at most three bytes, status (0x80 to 0xEF) first, or a whole
//   system-exclusive message from F0 to F7 inclusive. The call is synchronous: the bytes are read
//   during the call only, so the caller may reuse or free its buffer at once. A system-exclusive
//   message goes to the host as one event without its F0 (length - 1 bytes from the second byte);
//   a channel message of at most 5 bytes as one channel event of its status's kind, channel and
//   data bytes. A lone real-time byte (F8 to FF) is passed over and answered true; anything else
//   that is not sent (a data byte or another system status first, a channel message longer than
//   5 bytes) is answered false. False while the object is not attached to a host port and the
//   host's event sink; otherwise true when the host accepted the event. Callers do not retry.
// - read(length, data, sysexFlag, shortMessage): MIDI from the port towards the core, handed on
//   with both flags and the object's port index. sysexFlag comes with a system-exclusive message
//   whose leading F0 is left off, shortMessage with a channel message (delivered only by remote
//   port objects). Answers `length` when the core took the data, else 0 (also without a core).
// - selectedPort(direction): the port selected for direction 0 (input) or 1 (output); a null
//   identity when none is selected or for any other direction.
// - selectPorts(ports, portIndex): selects ports[1] as the output and then ports[0] as the input
//   for the core port `portIndex` (0 main, 1 remote), reporting the changes to the host; answers 0.
// - setRemote / isRemote: set and read the mark of the port object that serves the control
//   surface; channel messages from the host reach only remote port objects.
// - Per direction the object keeps a TSystemMIDIMap of the host's ports, each text the decimal
//   port number, ';' and the port name (IMIDIPortAccessor::plugs and numberOfPlugs).

#include "transport/TMIDIReaderRefConInterface.h"

#include <QUuid>

class TMIDIProxyInOut : public TMIDIReaderRefConInterface {
public:
    int read(int length, const void* data, bool sysexFlag, bool shortMessage) override = 0;
    virtual ~TMIDIProxyInOut();
    virtual bool outputData(int length, const void* data) = 0;
    virtual QUuid selectedPort(int direction) = 0;
    virtual int selectPorts(const QUuid ports[2], int portIndex) = 0;
    virtual void setRemote(bool remote) = 0;
    virtual bool isRemote() = 0;
};
