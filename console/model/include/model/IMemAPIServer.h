#pragma once

// What the parameter memory model needs of the memory-API server that creates it. The server
// serialises its memory-API calls with one recursive lock; everything that reaches the model
// from the server runs while it holds that lock.

#include <QString>

#include <memory>

class CPrmCtrl;
class ILibraryFile;

// The server's notification task: once woken it drains the maps' change queues and alerts the
// observers of every changed address.
class INotificationTask {
public:
    virtual ~INotificationTask() = default;
    virtual void alert() = 0;
};

class IMemAPIServer {
public:
    virtual ~IMemAPIServer() = default;

    // The running notification task, created and started on first use under the server's lock.
    virtual INotificationTask* MAPI_notificationTask() = 0;

    // The server's memory lock, for model work that runs outside a memory-API call (work handed
    // over to the GUI thread).
    virtual void MAPI_lock() = 0;
    virtual void MAPI_unlock() = 0;

    // A library file object on the map for the named file (the caller owns it), or null.
    virtual std::unique_ptr<ILibraryFile> createLibraryFile(CPrmCtrl* map, const QString& name) = 0;
};
