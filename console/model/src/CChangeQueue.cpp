/*
 * Collects changed addresses and hands them out one at a time. addChange() marks an address
 * pending and alerts the notification task, and repeats are merged until getNextChange() has
 * fetched it. The map, the cursor and the pending count are shared under m_lock.
 */
#include "model/CChangeQueue.h"

#include "model/IMemAPIServer.h"

CChangeQueue::CChangeQueue(IMemAPIServer* server) : m_server(server) {}

// lo sits above mid, so keys sort by hi, then lo, then mid: hi 1, mid 2, lo 3 give 0x00100302.
quint32 CChangeQueue::key(int hi, int mid, int lo)
{
    return (static_cast<quint32>(hi) & 0xFFF) << 20 | (static_cast<quint32>(lo) & 0xFFF) << 8
           | (static_cast<quint32>(mid) & 0xFF);
}

void CChangeQueue::addChange(int hi, int mid, int lo)
{
    // The task is fetched before the queue's lock is taken: fetching takes the server's lock,
    // and a thread that holds the server's lock may be waiting for this one.
    INotificationTask* task = m_server ? m_server->MAPI_notificationTask() : nullptr;
    bool woken = false;
    {
        QMutexLocker locker(&m_lock);
        bool& pending = m_changes[key(hi, mid, lo)];
        if (!pending) {
            pending = true;
            ++m_pending;
            woken = true;
        }
    }
    if (woken && task)
        task->alert();
}

bool CChangeQueue::getNextChange(int* hi, int* mid, int* lo)
{
    QMutexLocker locker(&m_lock);
    if (m_pending == 0)
        return false;
    auto it = m_changes.lowerBound(m_cursor);
    for (qsizetype walked = 0; walked <= m_changes.size(); ++walked, ++it) {
        if (it == m_changes.end())
            it = m_changes.begin();
        if (!it.value())
            continue;
        it.value() = false;
        --m_pending;
        const quint32 found = it.key();
        *hi = static_cast<int>(found >> 20);
        *mid = static_cast<int>(found & 0xFF);
        *lo = static_cast<int>((found >> 8) & 0xFFF);
        ++it;
        // The next search starts behind this key, so an address that keeps changing cannot hold
        // back the others.
        m_cursor = it == m_changes.end() ? 0 : it.key();
        return true;
    }
    return false;
}

int CChangeQueue::pendingCount() const
{
    QMutexLocker locker(&m_lock);
    return m_pending;
}
