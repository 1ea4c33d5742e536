#include "comm/CustomRecallTimerThread.h"

#include "comm/RecallLogic.h"

CustomRecallTimerThread::CustomRecallTimerThread(RecallLogic* owner, int interval)
    : m_owner(owner)
    , m_interval(interval)
    , m_sleep([](int ms) { QThread::msleep(static_cast<unsigned long>(ms > 0 ? ms : 0)); })
{
}

CustomRecallTimerThread::~CustomRecallTimerThread()
{
    stopAndWait();
}

void CustomRecallTimerThread::setSleep(Sleep sleep)
{
    QMutexLocker guard(&m_mutex);
    m_sleep = std::move(sleep);
}

void CustomRecallTimerThread::setInterval(int milliseconds)
{
    QMutexLocker guard(&m_mutex);
    m_interval = milliseconds;
}

int CustomRecallTimerThread::interval() const
{
    QMutexLocker guard(&m_mutex);
    return m_interval;
}

void CustomRecallTimerThread::startPacing(int milliseconds)
{
    {
        QMutexLocker guard(&m_mutex);
        m_interval = milliseconds;
        if (m_pacing) {
            // Still looping: a stop that it has not read yet is taken back.
            m_stop = false;
            return;
        }
    }
    // Ended or ending: let it end, then start it afresh.
    wait();
    {
        QMutexLocker guard(&m_mutex);
        m_stop = false;
        m_pacing = true;
    }
    start();
}

void CustomRecallTimerThread::setStop()
{
    QMutexLocker guard(&m_mutex);
    m_stop = true;
}

void CustomRecallTimerThread::stopAndWait()
{
    setStop();
    if (currentThread() != this)
        wait();
}

void CustomRecallTimerThread::run()
{
    int ms = 0;
    Sleep sleep;
    {
        QMutexLocker guard(&m_mutex);
        ms = m_interval;
        sleep = m_sleep;
    }
    for (;;) {
        sleep(ms);
        m_owner->timeOut();
        QMutexLocker guard(&m_mutex);
        if (m_stop) {
            m_pacing = false;
            return;
        }
        ms = m_interval;
    }
}
