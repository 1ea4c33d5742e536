/*
 * Calls the owner's timeOut() again and again on a thread of its own, at the interval that m_pacer
 * keeps, until a stop is asked for. startPacing() and setStop() only change flags under m_mutex,
 * and step() reads them after each call.
 */
#include "comm/CustomRecallTimerThread.h"

#include "comm/RecallLogic.h"

CustomRecallTimerThread::CustomRecallTimerThread(RecallLogic* owner, int interval)
    : m_owner(owner)
    , m_interval(interval)
    , m_pacer([this] { return step(); })
{
}

CustomRecallTimerThread::~CustomRecallTimerThread()
{
    stopAndWait();
}

void CustomRecallTimerThread::setClock(CBulkPacer::Clock clock, CBulkPacer::SleepUntil sleepUntil)
{
    m_pacer.setClock(std::move(clock), std::move(sleepUntil));
}

void CustomRecallTimerThread::setInterval(int milliseconds)
{
    QMutexLocker guard(&m_mutex);
    m_interval = milliseconds;
    m_pacer.setInterval(milliseconds);
}

int CustomRecallTimerThread::interval() const
{
    QMutexLocker guard(&m_mutex);
    return m_interval;
}

// Can be called from the pacer thread itself: while m_pacing is set it returns before wait().
// Otherwise the old run has to end first, since QThread::start() does nothing on a running thread.
void CustomRecallTimerThread::startPacing(int milliseconds)
{
    {
        QMutexLocker guard(&m_mutex);
        m_interval = milliseconds;
        m_pacer.setInterval(milliseconds);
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

bool CustomRecallTimerThread::step()
{
    // Called without m_mutex, because timeOut() itself calls startPacing() and setStop(), which
    // lock it.
    m_owner->timeOut();
    QMutexLocker guard(&m_mutex);
    if (m_stop) {
        // Cleared under the same lock that read m_stop, so startPacing() either takes the stop
        // back in time or sees that the loop ends.
        m_pacing = false;
        return false;
    }
    return true;
}

void CustomRecallTimerThread::run()
{
    m_pacer.run(interval());
}
