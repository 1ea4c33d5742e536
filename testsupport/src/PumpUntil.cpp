/*
 * Alternates between testing the condition and short bursts of Qt event processing; the condition
 * is tested first, so one that already holds succeeds without processing events.
 */
#include "testsupport/PumpUntil.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace testsupport {

bool pumpUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::yield();
    }
    return true;
}

} // namespace testsupport
