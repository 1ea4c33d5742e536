#include "genericeditor/TAddOnDescriptor.h"

#include "addons/IGenericEditorPluginInterface.h"

TAddOnDescriptor::TAddOnDescriptor(std::unique_ptr<QLibrary> library, IGenericEditorPluginInterface* addOn,
                                   const QDir& folder)
    : library(std::move(library)), addOn(addOn), folder(folder)
{
}

TAddOnDescriptor::~TAddOnDescriptor()
{
    if (addOn)
        addOn->Release();
    // The add-on's code lives in the library, so it is released before the library goes.
    if (library)
        library->unload();
}
