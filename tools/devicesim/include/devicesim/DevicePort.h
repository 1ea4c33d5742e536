#pragma once
// The port object 0 of a test or of the host program: what the editor writes to the device port
// reaches the simulated device during the call; the device's replies wait in its queue until
// someone pumps it.

#include "devicesim/SimulatedDevice.h"
#include "PlainPortObject.h"

namespace devicesim {

class DevicePort : public PlainPortObject {
public:
    explicit DevicePort(SimulatedDevice& device) : m_device(device) {}

    bool outputData(int length, const void* data) override;

    // Every message written to the port, in order.
    const QList<QByteArray>& sent() const { return m_sent; }
    void clearSent() { m_sent.clear(); }

private:
    SimulatedDevice& m_device;
    QList<QByteArray> m_sent;
};

} // namespace devicesim
