#include "genericeditor/EventPusher.h"

EventPusher::EventPusher(std::function<void()> drain) : m_drain(std::move(drain)) {}

EventPusher::~EventPusher()
{
    stop();
}

void EventPusher::wake()
{
    QMutexLocker guard(&m_mutex);
    m_pending = true;
    m_condition.wakeOne();
}

void EventPusher::stop()
{
    {
        QMutexLocker guard(&m_mutex);
        m_stop = true;
        m_condition.wakeOne();
    }
    // A drain is bounded by what the ring holds, so the wait ends; the thread is never destroyed
    // while it runs.
    wait();
}

void EventPusher::run()
{
    for (;;) {
        {
            QMutexLocker guard(&m_mutex);
            while (!m_pending && !m_stop)
                m_condition.wait(&m_mutex);
            if (m_stop)
                return;
            // Cleared before the drain: a wake-up during the drain sets it again.
            m_pending = false;
        }
        m_drain();
    }
}
