#pragma once
// The host's ports of one direction as a port object's accessor lists them, held for a look-up
// and freed (every name, then the array) when the holder goes.

#include "transport/TMIDIPortInfoList.h"

#include <QString>
#include <QUuid>

#include <optional>

class TMIDIProxyInOut;

class HostPortList {
public:
    // Empty when the port object is null or has no port accessor.
    HostPortList(TMIDIProxyInOut* port, bool output);
    ~HostPortList();
    HostPortList(const HostPortList&) = delete;
    HostPortList& operator=(const HostPortList&) = delete;

    // The identity of the first port with this number.
    std::optional<QUuid> identityOfNumber(int number) const;
    // The name of the first port with this identity.
    std::optional<QString> nameOf(const QUuid& identity) const;

private:
    TMIDIPortInfoList m_list{0, nullptr};
};
