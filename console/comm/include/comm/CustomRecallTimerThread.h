#pragma once

#include <QMutex>
#include <QThread>

#include <functional>

class RecallLogic;

// Paces a recall's upload when the interval is too short for a GUI-thread timer (below 20 ms):
// it sleeps the interval and calls the owner's timeOut() until it is told to stop.
class CustomRecallTimerThread : public QThread {
    Q_OBJECT

public:
    // Sleeps the given milliseconds; replaced in tests.
    using Sleep = std::function<void(int milliseconds)>;

    CustomRecallTimerThread(RecallLogic* owner, int interval);
    ~CustomRecallTimerThread() override;

    void setSleep(Sleep sleep);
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
    RecallLogic* m_owner;
    mutable QMutex m_mutex;
    int m_interval;
    bool m_stop = false;
    bool m_pacing = false; // inside run's loop and not yet decided to end
    Sleep m_sleep;
};
