#include "devicesim/DevicePort.h"

namespace devicesim {

bool DevicePort::outputData(int length, const void* data)
{
    if (length <= 0 || !data)
        return true;
    m_sent.append(QByteArray(static_cast<const char*>(data), length));
    // Channel messages carry nothing the device keeps; only system exclusive reaches it.
    if (static_cast<const uint8_t*>(data)[0] == 0xF0)
        m_device.receive(static_cast<const uint8_t*>(data), static_cast<size_t>(length));
    return true;
}

} // namespace devicesim
