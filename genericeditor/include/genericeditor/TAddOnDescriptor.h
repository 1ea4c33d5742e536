#pragma once
// One loaded add-on: its library, the add-on object holding the factory's one reference, the
// folder of the library and the identity, which stays null until the menus are built from the
// add-on's descriptors. Destroying the record releases the add-on, then unloads the library.

#include <QDir>
#include <QLibrary>
#include <QUuid>

#include <memory>

class IGenericEditorPluginInterface;

struct TAddOnDescriptor {
    TAddOnDescriptor(std::unique_ptr<QLibrary> library, IGenericEditorPluginInterface* addOn, const QDir& folder);
    ~TAddOnDescriptor();
    TAddOnDescriptor(const TAddOnDescriptor&) = delete;
    TAddOnDescriptor& operator=(const TAddOnDescriptor&) = delete;

    QUuid id;
    std::unique_ptr<QLibrary> library;
    IGenericEditorPluginInterface* addOn;
    QDir folder;
};
