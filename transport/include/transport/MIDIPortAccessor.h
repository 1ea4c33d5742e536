#pragma once

#include "transport/IMIDIPortAccessor.h"

#include <QString>

// A new accessor of the system's MIDI devices, loaded, keeping its identities in the settings
// under `domain` and `product`. The caller ends it with Release.
IMIDIPortAccessor* MIDIPortAccessor(const QString& domain, const QString& product);
