#pragma once
// The thread that paces a bulk dump whose transmit interval is too short for a timer. It is one
// worker for the facade's life: a dump started while the previous one is still winding down is
// queued for it, never lost, and the worker ends only with the thread object.

#include "comm/CBulkPacer.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

class CustomBulkTimerThread : public QThread {
public:
    // `tick` sends the next message and answers whether the pacing goes on.
    explicit CustomBulkTimerThread(CBulkPacer::Tick tick);
    ~CustomBulkTimerThread() override;
    CustomBulkTimerThread(const CustomBulkTimerThread&) = delete;
    CustomBulkTimerThread& operator=(const CustomBulkTimerThread&) = delete;

    // Paces with this interval from now on; starts the worker on first use.
    void startPacing(int intervalMs);
    // Ends the pacing before its next message.
    void stopPacing();
    // Ends the worker for good: no dump is paced afterwards.
    void shutdown();
    int interval() const;
    // Replaces the pacer's clock and sleep (tests run them in virtual time); waits until nothing
    // is paced.
    void setClock(CBulkPacer::Clock clock, CBulkPacer::SleepUntil sleepUntil);
    // True while a dump is paced or waits to be.
    bool busy() const;
    // Returns once nothing is paced or waits to be.
    void waitIdle();

protected:
    void run() override;

private:
    CBulkPacer m_pacer;
    mutable QMutex m_mutex;
    QWaitCondition m_work;
    QWaitCondition m_idle;
    int m_interval = 0;
    bool m_pending = false;
    bool m_running = false;
    bool m_quit = false;
};
