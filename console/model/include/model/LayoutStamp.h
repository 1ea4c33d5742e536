#pragma once

#include <QtGlobal>

// Stamps of the states that kept layouts are made from (a map's readers, the plug-in board in
// use). Each call answers a number that no earlier call of the process answered, so a cache that
// kept the stamp of the state it was made from knows whether that state is still the same one,
// even when a new object took the old one's address.
quint64 nextLayoutStamp();

// What a map's record layouts are made from besides its definition file: the readers built from
// it (stamped anew at every load) and the plug-in board in use.
struct MapLayoutStamp {
    quint64 readers = 0;
    quint64 boards = 0;
    bool operator==(const MapLayoutStamp&) const = default;
};
