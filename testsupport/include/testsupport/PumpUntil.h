#pragma once

#include <functional>

namespace testsupport {

// Runs the GUI thread's events until `done` holds, for work that other threads finish in their
// own time; false when it did not within a minute. No fixed waits.
bool pumpUntil(const std::function<bool()>& done);

} // namespace testsupport
