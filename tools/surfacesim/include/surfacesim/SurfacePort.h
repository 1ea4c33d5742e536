#pragma once
// The port object 1 of a test: what the editor writes to the surface port reaches the simulated
// surface during the call, as it would through the host.

#include "surfacesim/SimulatedSurface.h"
#include "PlainPortObject.h"

namespace surfacesim {

class SurfacePort : public PlainPortObject {
public:
    explicit SurfacePort(SimulatedSurface& surface) : PlainPortObject(true), m_surface(surface) {}

    bool outputData(int length, const void* data) override;

private:
    SimulatedSurface& m_surface;
};

} // namespace surfacesim
