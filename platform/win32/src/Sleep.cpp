/*
 * Suspends the calling thread through the standard library, turning a zero wait into a yield.
 */
#include "win32/Sleep.h"

#include <chrono>
#include <thread>

namespace win32 {

void sleep(DWORD milliseconds)
{
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace win32
