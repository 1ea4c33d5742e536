/*
 * Counts the objects and server locks that keep the library loaded; both counts are atomic, so
 * calls may come from different threads.
 */
#include "genericeditor/ServerCounts.h"

#include "com/Interlocked.h"

#include <QCoreApplication>

namespace ServerCounts {

namespace {
std::atomic<LONG> objectCount{0};
std::atomic<LONG> lockCount{0};

void dropObject()
{
    InterlockedDecrement(&objectCount);
}
} // namespace

LONG objects()
{
    return objectCount.load();
}

LONG locks()
{
    return lockCount.load();
}

void objectMade()
{
    InterlockedIncrement(&objectCount);
}

void objectDisposed()
{
    // Post routines run while the application object is destroyed; without an application the
    // count falls at once.
    if (QCoreApplication::instance())
        qAddPostRoutine(dropObject);
    else
        dropObject();
}

void lock(bool locked)
{
    if (locked) {
        InterlockedIncrement(&lockCount);
        return;
    }
    LONG count = lockCount.load();
    // A failed exchange reloads `count`, so the new value is tested again; an unlock at 0 changes
    // nothing.
    while (count > 0 && !lockCount.compare_exchange_weak(count, count - 1)) {
    }
}

} // namespace ServerCounts
