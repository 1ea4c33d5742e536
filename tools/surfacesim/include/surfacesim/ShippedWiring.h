#pragma once

#include "surfacesim/SimulatedSurface.h"

namespace surfacesim {

// The surface wired as the shipped surface file (K9V.tpr beside the core library) says: the note
// of each key from its key list, the maker's and the surface's identity bytes. Keys the file does
// not name, or all keys when it does not load, send note 0.
SurfaceWiring loadShippedWiring();

} // namespace surfacesim
