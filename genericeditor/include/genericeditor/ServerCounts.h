#pragma once
// The two counts that decide whether the host component's library may be unloaded: the objects
// made (the editor components and property pages) and the server locks of the class factories.

#include "com/ComTypes.h"

namespace ServerCounts {

LONG objects();
LONG locks();

// At the end of every construction of a component or a page.
void objectMade();
// At an object's final disposal: the count falls when the Qt application object is destroyed,
// since the object's GUI-thread work may run until then.
void objectDisposed();

// A lock of the server; the count never falls below zero, so an unbalanced unlock cannot make
// the library look unused while another caller holds a lock.
void lock(bool locked);

} // namespace ServerCounts
