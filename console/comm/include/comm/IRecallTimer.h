#pragma once

#include <functional>
#include <memory>

class QObject;

// A single-shot timer of a recall. Timers belong to the GUI thread and are only started and
// stopped there.
class IRecallTimer {
public:
    virtual ~IRecallTimer() = default;
    virtual void start(int milliseconds) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// Makes a timer that calls `timeout` when it runs out; `parent` is the recall that owns it.
using RecallTimerFactory =
    std::function<std::unique_ptr<IRecallTimer>(QObject* parent, std::function<void()> timeout)>;
