#pragma once

#include <QMutex>

#include <functional>

// Sends queued bulk messages one per transmit interval: the loop of the pacing thread that serves
// intervals too short for a timer. The tick sends the next message of every engine (the memory
// object's bulk timer) and answers whether messages remain; the wait sleeps one interval. Both
// come from the caller, so the interval can be checked without waiting.
class CBulkPacer {
public:
    using Tick = std::function<bool()>;
    using Wait = std::function<void(int ms)>;

    CBulkPacer(Tick tick, Wait wait);
    CBulkPacer(const CBulkPacer&) = delete;
    CBulkPacer& operator=(const CBulkPacer&) = delete;

    // Waits the interval (at least 1 ms) before every message until none remain or stop() is
    // called; answers the number of ticks that sent a message.
    int run(int intervalMs);
    // Ends run() before its next message; callable from any thread.
    void stop();

private:
    bool stopped();

    Tick tick;
    Wait wait;
    QMutex lock;
    bool stopFlag = false;
};
