/*
 * Defines the map's constructors, assignment and destructor out of line, each with its default
 * behaviour.
 */
#include "transport/TSystemMIDIMap.h"

TSystemMIDIMap::TSystemMIDIMap() = default;
TSystemMIDIMap::TSystemMIDIMap(const TSystemMIDIMap& other) = default;
TSystemMIDIMap& TSystemMIDIMap::operator=(const TSystemMIDIMap& other) = default;
TSystemMIDIMap::~TSystemMIDIMap() = default;
