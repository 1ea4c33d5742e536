/*
 * A recursive lock that knows its owner and depth. The inner mutex is held only while these two
 * change; waiting threads sleep on m_free until the depth is 0. A thread can give up all its
 * levels with releaseAll() and take them back with restore().
 */
#include "memapi/MemoryLock.h"

void MemoryLock::lock()
{
    const auto self = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(m_mutex);
    if (m_depth > 0 && m_owner == self) {
        ++m_depth;
        return;
    }
    m_free.wait(guard, [this] { return m_depth == 0; });
    m_owner = self;
    m_depth = 1;
}

void MemoryLock::unlock()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // An unlock by a thread that does not own the lock changes nothing.
    if (m_depth == 0 || m_owner != std::this_thread::get_id())
        return;
    if (--m_depth == 0) {
        m_owner = {};
        m_free.notify_one();
    }
}

bool MemoryLock::tryLock()
{
    const auto self = std::this_thread::get_id();
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_depth > 0 && m_owner != self)
        return false;
    m_owner = self;
    ++m_depth;
    return true;
}

int MemoryLock::releaseAll()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_depth == 0 || m_owner != std::this_thread::get_id())
        return 0;
    const int depth = m_depth;
    m_depth = 0;
    m_owner = {};
    m_free.notify_one();
    return depth;
}

void MemoryLock::restore(int depth)
{
    if (depth <= 0)
        return;
    lock();
    std::lock_guard<std::mutex> guard(m_mutex);
    // lock() already took one level: restore(3) adds the other 2.
    m_depth += depth - 1;
}

bool MemoryLock::heldByCurrentThread() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_depth > 0 && m_owner == std::this_thread::get_id();
}
