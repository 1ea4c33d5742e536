#pragma once

#include "model/ILibraryFile.h"
#include "model/IMemAPIServer.h"

#include <QRecursiveMutex>
#include <QSemaphore>

#include <atomic>
#include <functional>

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

    // Library files as the test makes them; none by default.
    std::function<std::unique_ptr<ILibraryFile>(CPrmCtrl*, const QString&)> libraryFiles;
    std::unique_ptr<ILibraryFile> createLibraryFile(CPrmCtrl* map, const QString& name) override
    {
        return libraryFiles ? libraryFiles(map, name) : nullptr;
    }
};
