#pragma once

#include "comm/CBulkPacer.h"

#include <QMutex>
#include <QThread>

class RecallLogic;

// Paces a recall's upload when the interval is too short for a GUI-thread timer (below 20 ms):
// it calls the owner's timeOut() on the deadlines of a CBulkPacer until it is told to stop.
class CustomRecallTimerThread : public QThread {
    Q_OBJECT

public:
    CustomRecallTimerThread(RecallLogic* owner, int interval);
    ~CustomRecallTimerThread() override;

    // The pacer's clock and sleep; replaced in tests.
    void setClock(CBulkPacer::Clock clock, CBulkPacer::SleepUntil sleepUntil);
    void setInterval(int milliseconds);
    int interval() const;
    // Starts pacing with `milliseconds`, or goes on with it when the thread still paces, also
    // when it was just told to stop and has not ended yet.
    void startPacing(int milliseconds);
    void setStop();
    // Stops and returns once the thread has ended.
    void stopAndWait();

protected:
    void run() override;

private:
    bool step();

    RecallLogic* m_owner;
    mutable QMutex m_mutex;
    int m_interval;
    bool m_stop = false;
    bool m_pacing = false; // inside run's loop and not yet decided to end
    CBulkPacer m_pacer;
};
