#pragma once
// The host's ports of one direction of a port object, in the order the transport lists them:
// identity and name, direction marker included.

#include <QList>
#include <QString>
#include <QUuid>

class TMIDIProxyInOut;

struct HostPort {
    QUuid identity;
    QString name;
};

// Empty when the port object is no port accessor.
QList<HostPort> hostPorts(TMIDIProxyInOut* proxy, bool output);
