#pragma once
// The observers of a transport (not owned) and the system-exclusive message being joined.

#include "transport/TMIDIEvent.h"
#include "transport/TMIDIReaderRefConInterface.h"

#include <QList>

#include <memory>

struct TMIDIObserverList {
    QList<TMIDIReaderRefConInterface*> observers;
    // Null when no message is pending.
    std::unique_ptr<TMIDIEvent> pending;
    // Set after a pending message overflowed: its remaining chunks are dropped up to the next F7
    // or F0, so the tail of a dropped message never passes for a message of its own.
    bool discarding = false;
};
