/*
 * Lets other threads wake a task that sleeps in waitForAlert(). Pending count and stop flag change
 * under the wait mutex, so no wake-up is lost between the waiter's check and its sleep.
 */
#include "memapi/MemAPITask.h"

#include "memapi/StdIMemAPI.h"

MemAPITask::MemAPITask(IMemAPI* server) : m_server(server), m_base(dynamic_cast<StdIMemAPI*>(server)) {}

MemAPITask::~MemAPITask() = default;

void MemAPITask::alertProxy(int hi, int lo, int mid)
{
    if (m_base)
        m_base->queueAlert(MAPI_addressKey(hi, mid, lo));
}

void MemAPITask::alert()
{
    QMutexLocker locker(&m_waitMutex);
    ++m_pending;
    m_wake.wakeAll();
}

void MemAPITask::requestTermination()
{
    QMutexLocker locker(&m_waitMutex);
    m_terminate = true;
    m_wake.wakeAll();
}

bool MemAPITask::waitForAlert()
{
    QMutexLocker locker(&m_waitMutex);
    while (m_pending.load() == 0 && !m_terminate.load())
        m_wake.wait(&m_waitMutex);
    // Three alerts before this point give one wake-up, not three.
    m_pending.exchange(0);
    return !m_terminate.load();
}
