#pragma once

#include "files/CLibraryFile.h"
#include "files/LibraryLayouts.h"
#include "model/IMemAPIServer.h"

#include <memory>

// The server side of a memory whose documents, streams and imports go through real library files.
class FileServer : public IMemAPIServer, public INotificationTask {
public:
    void alert() override {}
    INotificationTask* MAPI_notificationTask() override { return this; }
    void MAPI_lock() override {}
    void MAPI_unlock() override {}
    std::unique_ptr<ILibraryFile> createLibraryFile(CPrmCtrl* map, const QString& name) override
    {
        return std::make_unique<CLibraryFile>(map, name, layouts);
    }

    LibraryLayouts layouts;
};
