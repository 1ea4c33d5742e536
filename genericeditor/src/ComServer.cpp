/*
 * Provides the module's COM entry points: class objects, the unload query and registration.
 * DllGetClassObject picks the create function for the class id and wraps it in a CompClassFactory,
 * which makes the objects later. Unloading is refused while ServerCounts reports objects or locks.
 */
#include "genericeditor/ComServer.h"

#include "genericeditor/ClassIds.h"
#include "genericeditor/CompClassFactory.h"
#include "genericeditor/CompIMPInitialise.h"
#include "genericeditor/CompIPropertyPage.h"
#include "genericeditor/Registration.h"
#include "genericeditor/ServerCounts.h"

#include "win32/Module.h"

#include <new>

HRESULT DllGetClassObject(REFCLSID classId, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    IUnknown* (*create)(IUnknown*) = nullptr;
    if (classId == CLSID_CalyxEditor)
        create = CompIMPInitialise::create;
    else if (classId == CLSID_CalyxEditorPage)
        create = CompIPropertyPage::create;
    else
        return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) CompClassFactory(create);
    if (!factory)
        return E_OUTOFMEMORY;
    const HRESULT result = factory->QueryInterface(iid, object);
    // Gives up the creating reference: after a successful query the caller's reference keeps the
    // factory, after a failed one this deletes it.
    factory->Release();
    return result;
}

HRESULT DllCanUnloadNow()
{
    return ServerCounts::objects() || ServerCounts::locks() ? S_FALSE : S_OK;
}

HRESULT DllRegisterServer()
{
    return Registration::registerServer(win32::moduleFileName(win32::currentModule()));
}

HRESULT DllUnregisterServer()
{
    return Registration::unregisterServer();
}
