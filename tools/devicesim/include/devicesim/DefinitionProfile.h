#pragma once

#include "devicesim/DeviceProfile.h"

#include <QString>

namespace devicesim {

// The device as the shipped definition files describe it: the message templates and block
// sizes of the multi map, the multi framed as its request list and dump entry say, the voice
// map's user banks voice by voice, its edit buffers, and its preset banks voice by voice in the
// layout the voice memory gives them. The memory starts with a fixed pattern
// of data bytes, different for every block, except that every voice holds a printable name
// ("User 005", "Preset 001"). `device` is the device number it answers to. An empty profile
// (no frames) when a file does not load.
DeviceProfile loadDefinitionProfile(const QString& multiMapFile, const QString& voiceMapFile, uint8_t device = 0);

// A file of the shipped definition set, found in the data folder beside the core library as the
// editor finds it; `relative` is its path below the device's folder.
QString shippedDefinitionFile(const QString& relative);
// The device as the shipped multi and voice maps describe it.
DeviceProfile loadShippedProfile(uint8_t device = 0);

} // namespace devicesim
