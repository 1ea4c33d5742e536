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
    // The buffer of the last message, kept with its capacity for the next one: a dump arrives as
    // many messages of about one size, and growing a new buffer for each costs more than joining.
    std::unique_ptr<TMIDIEvent> spare;
    // Set after a pending message overflowed: its remaining chunks are dropped up to the next F7
    // or F0, so the tail of a dropped message never passes for a message of its own.
    bool discarding = false;

    void beginPending()
    {
        pending = spare ? std::move(spare) : std::make_unique<TMIDIEvent>();
        pending->resize(0);
    }
    void dropPending() { keepSpare(std::move(pending)); }
    void keepSpare(std::unique_ptr<TMIDIEvent> buffer)
    {
        if (buffer && !spare)
            spare = std::move(buffer);
    }
};
