#pragma once
// The thread that hands queued host MIDI events to the core. The host's thread only queues and
// wakes it; a wake-up given while a drain runs is kept and starts the next drain, so no event
// waits for a later one.

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <functional>

class EventPusher : public QThread {
public:
    explicit EventPusher(std::function<void()> drain);
    // Stops the thread and waits for it.
    ~EventPusher() override;

    void wake();
    // Ends the thread after the drain that runs; returns once it has ended.
    void stop();

protected:
    void run() override;

private:
    const std::function<void()> m_drain;
    QMutex m_mutex;
    QWaitCondition m_condition;
    bool m_pending = false;
    bool m_stop = false;
};
