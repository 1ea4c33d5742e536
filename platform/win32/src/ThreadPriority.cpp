/*
 * Remembers a priority level per thread and hands its Qt counterpart to the running thread. The
 * translation comes first and doubles as the check of the level, so a refused value changes
 * neither the remembered level nor the thread.
 */
#include "win32/ThreadPriority.h"

#include <QThread>

namespace win32 {

namespace {

thread_local int currentLevel = THREAD_PRIORITY_NORMAL;

bool toQtPriority(int level, QThread::Priority* priority)
{
    switch (level) {
    case THREAD_PRIORITY_IDLE: *priority = QThread::IdlePriority; return true;
    case THREAD_PRIORITY_LOWEST: *priority = QThread::LowestPriority; return true;
    case THREAD_PRIORITY_BELOW_NORMAL: *priority = QThread::LowPriority; return true;
    case THREAD_PRIORITY_NORMAL: *priority = QThread::NormalPriority; return true;
    case THREAD_PRIORITY_ABOVE_NORMAL: *priority = QThread::HighPriority; return true;
    case THREAD_PRIORITY_HIGHEST: *priority = QThread::HighestPriority; return true;
    case THREAD_PRIORITY_TIME_CRITICAL: *priority = QThread::TimeCriticalPriority; return true;
    default: return false;
    }
}

} // namespace

int currentThreadPriority()
{
    return currentLevel;
}

bool setCurrentThreadPriority(int priority)
{
    QThread::Priority qtPriority = QThread::NormalPriority;
    // A value such as 7 matches no case and ends here.
    if (!toQtPriority(priority, &qtPriority))
        return false;
    currentLevel = priority;
    QThread* thread = QThread::currentThread();
    // Qt can change the priority of a running thread only; otherwise the level is just remembered.
    if (thread && thread->isRunning())
        thread->setPriority(qtPriority);
    return true;
}

} // namespace win32
