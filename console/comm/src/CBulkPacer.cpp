/*
 * Calls a tick function at a steady rate on the calling thread until it returns false or a stop is
 * requested. Other threads may stop a run or change its interval, since that state sits behind one
 * mutex. The clock is copied when a run starts, so a new one applies from the next run.
 */
#include "comm/CBulkPacer.h"

#include <QMutexLocker>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace {

using Steady = std::chrono::steady_clock;

qint64 steadyMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Steady::now().time_since_epoch()).count();
}

void sleepUntilMicroseconds(qint64 at)
{
    std::this_thread::sleep_until(Steady::time_point(std::chrono::microseconds(at)));
}

} // namespace

CBulkPacer::CBulkPacer(Tick t)
    : CBulkPacer(std::move(t), steadyMicroseconds, sleepUntilMicroseconds)
{
}

CBulkPacer::CBulkPacer(Tick t, Clock c, SleepUntil s)
    : tick(std::move(t))
    , clock(std::move(c))
    , sleepUntil(std::move(s))
{
}

void CBulkPacer::setClock(Clock c, SleepUntil s)
{
    QMutexLocker guard(&lock);
    clock = std::move(c);
    sleepUntil = std::move(s);
}

void CBulkPacer::setInterval(int ms)
{
    QMutexLocker guard(&lock);
    intervalMs = std::max(ms, 0);
}

int CBulkPacer::interval() const
{
    QMutexLocker guard(&lock);
    return intervalMs;
}

int CBulkPacer::run(int ms)
{
    Clock now;
    SleepUntil sleep;
    {
        QMutexLocker guard(&lock);
        stopFlag = false;
        intervalMs = std::max(ms, 0);
        now = clock;
        sleep = sleepUntil;
    }
    qint64 due = now();
    int ticks = 0;
    while (!stopped()) {
        const qint64 step = qint64(interval()) * 1000;
        // Steps from the last due time, not from now, so tick time does not add up. At 10 ms and
        // due 20000, a reading of 28000 keeps 20000 and catches up, while 35000 restarts from
        // there.
        due += step;
        // Later than a whole interval: the count starts again from now.
        if (const qint64 t = now(); t > due + step)
            due = t;
        sleep(due);
        // The mutex is free during tick, so tick may itself call stop or setInterval. A stop
        // during the sleep suppresses the tick.
        if (stopped() || !tick())
            break;
        ++ticks;
    }
    return ticks;
}

void CBulkPacer::stop()
{
    QMutexLocker guard(&lock);
    stopFlag = true;
}

bool CBulkPacer::stopped() const
{
    QMutexLocker guard(&lock);
    return stopFlag;
}
