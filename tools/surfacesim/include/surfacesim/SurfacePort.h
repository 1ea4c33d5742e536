#pragma once
// The port object 1 of a test: what the editor writes to the surface port reaches the simulated
// surface during the call, as it would through the host.

#include "surfacesim/SimulatedSurface.h"
#include "transport/TMIDIProxyInOut.h"

namespace surfacesim {

class SurfacePort : public TMIDIProxyInOut {
public:
    explicit SurfacePort(SimulatedSurface& surface) : m_surface(surface) {}

    int read(int, const void*, bool, bool) override { return 0; }
    bool outputData(int length, const void* data) override;
    QUuid selectedPort(int) override { return {}; }
    int selectPorts(const QUuid[2], int) override { return 0; }
    void setRemote(bool remote) override { m_remote = remote; }
    bool isRemote() override { return m_remote; }

private:
    SimulatedSurface& m_surface;
    bool m_remote = true;
};

} // namespace surfacesim
