#pragma once
// Port objects for tests, fuzz targets and the simulators: they select no host port, hand
// nothing to the core and pass output over (answered true, as a port object does for what it
// does not forward). Subclasses decide where output goes.

#include "transport/TMIDIProxyInOut.h"

#include <QByteArray>
#include <QList>

class PlainPortObject : public TMIDIProxyInOut {
public:
    explicit PlainPortObject(bool remote = false) : m_remote(remote) {}

    int read(int, const void*, bool, bool) override { return 0; }
    bool outputData(int, const void*) override { return true; }
    QUuid selectedPort(int) override { return {}; }
    int selectPorts(const QUuid[2], int) override { return 0; }
    void setRemote(bool remote) override { m_remote = remote; }
    bool isRemote() override { return m_remote; }

private:
    bool m_remote;
};

// Keeps every message written to it, in order.
class RecordingPort : public PlainPortObject {
public:
    using PlainPortObject::PlainPortObject;

    bool outputData(int length, const void* data) override
    {
        sent.append(QByteArray(static_cast<const char*>(data), length));
        return true;
    }

    QList<QByteArray> sent;
};
