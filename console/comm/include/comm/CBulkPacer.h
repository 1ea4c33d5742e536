#pragma once

#include <QMutex>
#include <QtGlobal>

#include <functional>

// Paces queued messages, one per interval, on absolute deadlines: the k-th message is due at
// start + k × interval, so the time a send takes and the lateness of a wake-up do not add up
// from message to message. A deadline missed by more than a whole interval starts the count again
// from then, so that a stall is followed by one message at once rather than a burst. This is the
// loop of the pacing threads, which serve intervals too short for a timer.
class CBulkPacer {
public:
    // Sends the next message and answers whether the pacing goes on.
    using Tick = std::function<bool()>;
    // A steady clock in microseconds, and a sleep until such a time; replaced in tests.
    using Clock = std::function<qint64()>;
    using SleepUntil = std::function<void(qint64 microseconds)>;

    explicit CBulkPacer(Tick tick);
    CBulkPacer(Tick tick, Clock clock, SleepUntil sleepUntil);
    CBulkPacer(const CBulkPacer&) = delete;
    CBulkPacer& operator=(const CBulkPacer&) = delete;

    // Ticks every interval, the first one interval after the call (0: one tick after the other
    // without a wait), until a tick answers false or stop() is called; answers the number of
    // ticks that went on.
    int run(int intervalMs);
    // A new interval counts from the last deadline on; callable from any thread.
    void setInterval(int intervalMs);
    int interval() const;
    // Ends run() before its next tick; callable from any thread.
    void stop();

    void setClock(Clock clock, SleepUntil sleepUntil);

private:
    bool stopped() const;

    Tick tick;
    Clock clock;
    SleepUntil sleepUntil;
    mutable QMutex lock;
    bool stopFlag = false;
    int intervalMs = 0;
};
