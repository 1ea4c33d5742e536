#pragma once
// Suspending the calling thread.

#include "com/ComTypes.h"

namespace win32 {

// Sleeps `milliseconds`; 0 only gives the rest of the time slice to other threads.
void sleep(DWORD milliseconds);

} // namespace win32
