/*
 * Runs the pacer on one reusable thread, steered by flags under a single mutex. startPacing marks
 * a dump pending, and run turns that into running and paces it with the mutex released. Stopping
 * clears the pending mark and stops the pacer from the calling thread.
 */
#include "CustomBulkTimerThread.h"

#include <QMutexLocker>

#include <utility>

CustomBulkTimerThread::CustomBulkTimerThread(CBulkPacer::Tick tick)
    : m_pacer(std::move(tick))
{
}

CustomBulkTimerThread::~CustomBulkTimerThread()
{
    shutdown();
}

void CustomBulkTimerThread::shutdown()
{
    {
        QMutexLocker locker(&m_mutex);
        m_quit = true;
        m_pending = false;
        m_pacer.stop();
        m_work.wakeAll();
    }
    // Waits with the mutex released, because run has to lock it again before it can leave its
    // loop.
    wait();
}

void CustomBulkTimerThread::startPacing(int intervalMs)
{
    QMutexLocker locker(&m_mutex);
    m_interval = intervalMs;
    m_pending = true;
    // A dump still paced at the old interval gives way to the new one at once.
    if (m_running)
        m_pacer.stop();
    // A worker started here finds `m_pending` already set and does not sleep first.
    if (!isRunning() && !m_quit)
        start();
    m_work.wakeAll();
}

void CustomBulkTimerThread::stopPacing()
{
    QMutexLocker locker(&m_mutex);
    m_pending = false;
    m_pacer.stop();
}

int CustomBulkTimerThread::interval() const
{
    QMutexLocker locker(&m_mutex);
    return m_interval;
}

void CustomBulkTimerThread::waitIdle()
{
    QMutexLocker locker(&m_mutex);
    while (m_running || m_pending)
        m_idle.wait(&m_mutex);
}

void CustomBulkTimerThread::setClock(CBulkPacer::Clock clock, CBulkPacer::SleepUntil sleepUntil)
{
    waitIdle();
    m_pacer.setClock(std::move(clock), std::move(sleepUntil));
}

bool CustomBulkTimerThread::busy() const
{
    QMutexLocker locker(&m_mutex);
    return m_running || m_pending;
}

void CustomBulkTimerThread::run()
{
    QMutexLocker locker(&m_mutex);
    for (;;) {
        while (!m_pending && !m_quit)
            m_work.wait(&m_mutex);
        if (m_quit)
            break;
        // Cleared before the mutex is released, so a startPacing during this dump sets it afresh
        // and the loop paces once more.
        m_pending = false;
        m_running = true;
        const int interval = m_interval;
        locker.unlock();
        m_pacer.run(interval);
        locker.relock();
        m_running = false;
        m_idle.wakeAll();
    }
    m_idle.wakeAll();
}
