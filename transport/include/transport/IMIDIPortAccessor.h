#pragma once
// The persistent list of the ports of one side, inputs and outputs, under stable identities.
// The host component's port objects implement it beside TMIDIProxyInOut and are reached from a
// port object by a run-time cast; the transport implements it for the system's own devices.
// The slot order is fixed: callers in other libraries rely on it. An accessor ends through
// Release, never by a delete through this interface.

#include "transport/TSystemMIDIMap.h"

#include <QString>
#include <QUuid>

class IMIDIPortAccessor {
public:
    virtual void Release() = 0;
    // The identity of the first port, inputs before outputs, whose name part (the text after the
    // port number's ';') is `name`; a null identity when none is. The markers keep the directions
    // apart, so `output` does not narrow the search.
    virtual QUuid portIdentity(const QString& name, bool output) = 0;
    // The whole port text of `identity`; "<unknown port name>" when neither direction holds it.
    virtual QString portName(const QUuid& identity) = 0;
    virtual int numberOfPlugs(bool output) = 0;
    // The outputs when `output` is true, else the inputs.
    virtual const TSystemMIDIMap& plugs(bool output) = 0;

protected:
    ~IMIDIPortAccessor() = default;
};
