#pragma once
// A server made through the factory with the host component's preferences and the simulated
// device on port object 0. What the device answers reaches the server as the host delivers it
// (system exclusive without its F0, through the slot of a port number); replies leave the device
// only when the test pumps it.

#include "HostDoubles.h"
#include "ServerFixture.h"

#include "devicesim/DevicePort.h"
#include "devicesim/SimulatedDevice.h"

#include "../../comm/tests/ShippedDevice.h"

#include <QUuid>

class DeviceRig {
public:
    explicit DeviceRig(int devicePort = 0) : m_devicePort(devicePort)
    {
        prefs.store = &store;
        device.setSink([this](const QByteArray& m) {
            server->MAPI_receivePortMIDI(m_devicePort, reinterpret_cast<const unsigned char*>(m.constData()) + 1,
                                         LONG(m.size() - 1), true, false);
        });
        server->MAPI_setMIDIPort(&port, &prefs, 0, nullptr);
    }
    ~DeviceRig() { server->MAPI_setMIDIPort(nullptr, nullptr, 0, nullptr); }
    DeviceRig(const DeviceRig&) = delete;
    DeviceRig& operator=(const DeviceRig&) = delete;

    ServerHolder server;
    PropertyStoreDouble store;
    PrefsDouble prefs;
    devicesim::SimulatedDevice device{shipped::device()};
    devicesim::DevicePort port{device};

private:
    int m_devicePort;
};
