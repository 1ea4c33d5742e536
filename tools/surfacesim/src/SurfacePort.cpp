#include "surfacesim/SurfacePort.h"

namespace surfacesim {

bool SurfacePort::outputData(int length, const void* data)
{
    // A port object answers true for what it passes over; the surface keeps its own record of
    // messages it could not take.
    m_surface.receive(static_cast<const std::uint8_t*>(data), length);
    return true;
}

} // namespace surfacesim
