#pragma once

#include "model/IMemAPIServer.h"

#include <QRecursiveMutex>
#include <QSemaphore>

#include <atomic>

// The server's side as the model sees it: a notification task that counts its wake-ups and the
// recursive memory lock, which the task fetch takes as the real server does.
class FakeMemAPIServer : public IMemAPIServer, public INotificationTask {
public:
    std::atomic<int> alerts{0};
    QRecursiveMutex memoryLock;
    // Released each time a thread starts fetching the task (before it takes the lock).
    QSemaphore fetchStarted;

    void alert() override { ++alerts; }
    INotificationTask* MAPI_notificationTask() override
    {
        fetchStarted.release();
        QMutexLocker locker(&memoryLock);
        return this;
    }
    void MAPI_lock() override { memoryLock.lock(); }
    void MAPI_unlock() override { memoryLock.unlock(); }
};
