#pragma once
// The port object 0 of a test or of the host program: what the editor writes to the device port
// reaches the simulated device during the call; the device's replies wait in its queue until
// someone pumps it.

#include "devicesim/SimulatedDevice.h"
#include "transport/TMIDIProxyInOut.h"

namespace devicesim {

class DevicePort : public TMIDIProxyInOut {
public:
    explicit DevicePort(SimulatedDevice& device) : m_device(device) {}

    int read(int, const void*, bool, bool) override { return 0; }
    bool outputData(int length, const void* data) override;
    QUuid selectedPort(int) override { return {}; }
    int selectPorts(const QUuid[2], int) override { return 0; }
    void setRemote(bool remote) override { m_remote = remote; }
    bool isRemote() override { return m_remote; }

    // Every message written to the port, in order.
    const QList<QByteArray>& sent() const { return m_sent; }
    void clearSent() { m_sent.clear(); }

private:
    SimulatedDevice& m_device;
    QList<QByteArray> m_sent;
    bool m_remote = false;
};

} // namespace devicesim
