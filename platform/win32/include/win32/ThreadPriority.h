#pragma once
// Priorities of the calling thread, in the levels the components save, raise and restore.

namespace win32 {

enum ThreadPriority {
    THREAD_PRIORITY_IDLE = -15,
    THREAD_PRIORITY_LOWEST = -2,
    THREAD_PRIORITY_BELOW_NORMAL = -1,
    THREAD_PRIORITY_NORMAL = 0,
    THREAD_PRIORITY_ABOVE_NORMAL = 1,
    THREAD_PRIORITY_HIGHEST = 2,
    THREAD_PRIORITY_TIME_CRITICAL = 15,
};

// The level last set on the calling thread; THREAD_PRIORITY_NORMAL until one is set.
int currentThreadPriority();

// Sets the calling thread's level; false for a value that is not one of the levels. The level is
// passed on to the thread's scheduler as far as the process may (an unprivileged process under
// the normal policy cannot raise itself), and always remembered, so that saving and restoring a
// priority works the same everywhere.
bool setCurrentThreadPriority(int priority);

} // namespace win32
